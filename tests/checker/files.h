#ifndef LESSON_CHECK_FILES_H
#define LESSON_CHECK_FILES_H

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace check {

namespace fs = std::filesystem;

// A file that could not be read or written, named in the message.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A path given in UTF-8, as the command line and the settings give them, and
// a path as UTF-8 again. On Windows a std::string path would be read in the
// ANSI code page; u8path, which would not, is deprecated from C++20 on.
fs::path pathFrom(std::string const& utf8);
std::string utf8(fs::path const& path);

// The file's bytes, as they are.
std::string readBytes(fs::path const& path);
// The file's text with LF line ends, however the file ends its lines: what
// CMake's file(READ) gives, which the start's hashes are of.
std::string readText(fs::path const& path);
// As readText, or nothing where there is no such file.
std::optional<std::string> readTextIfThere(fs::path const& path);

// Writes the bytes, making the folders that the path needs.
void writeBytes(fs::path const& path, std::string const& bytes);
// Writes only where the file does not hold the bytes already, so that a build
// tool finds nothing new in a file that is the same. Says whether it wrote.
bool writeIfChanged(fs::path const& path, std::string const& bytes);

// The names of the regular files in the folder, sorted; none where there is no
// such folder.
std::vector<std::string> fileNames(fs::path const& folder);

// When the file was last written, or nothing where there is no such file.
// Times are compared as the file system keeps them, to its own precision:
// make and ninja compare them so.
std::optional<fs::file_time_type> writtenAt(fs::path const& path);

} // namespace check

#endif
