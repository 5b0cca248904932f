// The start-up log: every run's first lines, the graphics library's messages until the first frame, and
// the error box of a failed start with the first warning and the log's path.
#pragma once

#include <cstdarg>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// The platform line of the log: the system and processor the game was built for.
std::string_view platformLine();

void openStartupLog(std::string_view version);
// Writes one line to the log (when open) and to standard output.
void writeLogLine(std::string_view text);
// Formats a library message into at most 2047 bytes; the first kept one becomes the box's warning.
void logGraphicsLine(const char* format, va_list args, bool keepAsWarning);
// The trace-log callback handed to the graphics library. A fatal message ends the process with 1.
void onGraphicsLog(int level, const char* format, va_list args);
// Logs the message, shows the error box and closes the log; always 1, the exit code of a failed start.
int showStartupError(std::string_view message);
void noteFirstFrame();

// The error box's text for a message, the first library warning and the log's path (empty: no log).
std::string startupErrorText(std::string_view message, std::string_view warning,
                             const std::filesystem::path& logPath);

// For tests: the first warning kept so far, and closing and forgetting the log.
std::string firstGraphicsWarning();
void resetStartupLog();

} // namespace qv
