// The per-user data folder: where it lies, marker files, and whole files written under a temporary
// name and then moved into place. Every call looks at the disk again; nothing is cached.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// The folder "Quorvane" under the first absolute one of LOCALAPPDATA, XDG_DATA_HOME and
// $HOME/.local/share; empty when none is set (then nothing is read or saved). An empty or relative value
// counts as unset, so the game never writes into whatever folder it was started from.
std::filesystem::path userDataFolder();

// The data folder joined with a plain ASCII name; empty when there is no data folder. Creates nothing.
std::filesystem::path userDataPath(std::string_view name);

// The folder of the saved replays.
std::filesystem::path replaysFolder();

// Makes sure an empty file exists at the path (its content is kept when it exists), creating the missing
// parent folders. False for an empty path or any failure.
bool touchMarker(const std::filesystem::path& path);

// Writes the content to a fresh temporary file beside the target, named target + "." + n + ".tmp".
// The temporary name is taken with O_EXCL and retried with another n; the file is flushed to disk.
// Returns the temporary path, or an empty path when nothing could be written (nothing is left behind).
std::filesystem::path writeTempBeside(const std::filesystem::path& target, std::string_view content,
                                      unsigned mode);

// Reads a regular file of at most maxBytes bytes into out; false for anything else (a folder, a pipe,
// a device, a file that is or grows too long). Never blocks on special files.
bool readSmallFile(const std::filesystem::path& path, size_t maxBytes, std::string& out);

} // namespace qv
