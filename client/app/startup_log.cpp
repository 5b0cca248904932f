// The start-up log in the per-user data folder, rewritten at every start and closed after the first frame.
#include "client/app/startup_log.h"

#include "client/app/error_box.h"
#include "services/storage/datafolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace qv {
namespace {

// Mirrors start-up messages to a log file and to standard output, with one function-local object
// holding the path, the open file and the first warning. openStartupLog rewrites the file,
// onGraphicsLog feeds library messages in, and noteFirstFrame closes the file. Lines written
// afterwards, or when the file never opened, still reach standard output. A failed start or a
// fatal library message goes through showStartupError, which joins the message, the kept warning
// and the log path into one text.
struct StartupLog {
    std::filesystem::path path; // empty when there is no data folder
    std::FILE* file = nullptr;
    std::string firstWarning;
};

StartupLog& startupLog() {
    static StartupLog log;
    return log;
}

void closeLogFile() {
    StartupLog& log = startupLog();
    if (log.file) {
        std::fclose(log.file);
        log.file = nullptr;
    }
}

// A fresh file is made beside the old log and moved over it, so whatever had the name (an earlier log,
// a link, a pipe) is replaced and never followed or waited on. Not flushed to disk: the start must not
// wait on the disk either. Null when that fails.
std::FILE* replaceLogFile(const std::filesystem::path& path) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path temp = path;
        temp += "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        // The stream first, so a failure leaves whatever had the name as it was.
        std::FILE* file = ::fdopen(fd, "w");
        if (!file) {
            ::close(fd);
            ::unlink(temp.c_str());
            return nullptr;
        }
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            std::fclose(file);
            ::unlink(temp.c_str());
            return nullptr;
        }
        return file;
    }
    return nullptr;
}

constexpr int kFatalLevel = 6;
constexpr int kWarningLevel = 4;

} // namespace

std::string_view platformLine() {
#if defined(__x86_64__)
    return "Linux x86_64";
#elif defined(__aarch64__)
    return "Linux aarch64";
#else
    return "Linux";
#endif
}

void openStartupLog(std::string_view version) {
    StartupLog& log = startupLog();
    closeLogFile();
    log.path = userDataPath("startup.log");
    if (!log.path.empty()) {
        std::error_code error;
        std::filesystem::create_directories(log.path.parent_path(), error);
        if (!error) log.file = replaceLogFile(log.path);
    }
    writeLogLine(std::string("Quorvane ") + std::string(version));
    writeLogLine(platformLine());
}

void writeLogLine(std::string_view text) {
    StartupLog& log = startupLog();
    const int length = static_cast<int>(text.size());
    if (log.file) {
        std::fprintf(log.file, "%.*s\n", length, text.data());
        // Flushed line by line, so the text written so far survives an abrupt end of the process.
        std::fflush(log.file);
    }
    std::fprintf(stdout, "%.*s\n", length, text.data());
    std::fflush(stdout);
}

void logGraphicsLine(const char* format, va_list args, bool keepAsWarning) {
    char buffer[2048] = {};
    if (format) std::vsnprintf(buffer, sizeof buffer, format, args);
    StartupLog& log = startupLog();
    // An empty message leaves firstWarning empty, so the next warning can still be kept.
    if (keepAsWarning && log.firstWarning.empty()) log.firstWarning = buffer;
    writeLogLine(buffer);
}

void onGraphicsLog(int level, const char* format, va_list args) {
    logGraphicsLine(format, args, level >= kWarningLevel);
    if (level == kFatalLevel) std::exit(showStartupError("The game could not start its graphics system."));
}

std::string startupErrorText(std::string_view message, std::string_view warning,
                             const std::filesystem::path& logPath) {
    std::string text(message);
    if (!warning.empty()) text += "\n\n" + std::string(warning);
    if (!logPath.empty()) text += "\n\nStartup details were saved to\n" + logPath.string();
    return text;
}

int showStartupError(std::string_view message) {
    writeLogLine(message);
    StartupLog& log = startupLog();
    // The path is named only while the file is open, so this text must be built before
    // closeLogFile clears log.file.
    const std::string text =
        startupErrorText(message, log.firstWarning, log.file ? log.path : std::filesystem::path());
    closeLogFile();
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    showErrorBox("Quorvane", text);
    return 1;
}

void noteFirstFrame() {
    writeLogLine("First game frame displayed.");
    closeLogFile();
}

std::string firstGraphicsWarning() {
    return startupLog().firstWarning;
}

void resetStartupLog() {
    closeLogFile();
    startupLog() = StartupLog();
}

} // namespace qv
