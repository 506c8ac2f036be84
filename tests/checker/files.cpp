#include "files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace check {

#ifdef _WIN32
fs::path pathFrom(std::string const& utf8) {
    if (utf8.empty()) {
        return {};
    }
    int const size = static_cast<int>(utf8.size());
    int const length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return fs::path(wide);
}

std::string utf8(fs::path const& path) {
    std::wstring const wide = path.wstring();
    if (wide.empty()) {
        return {};
    }
    int const size = static_cast<int>(wide.size());
    int const length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}
#else
fs::path pathFrom(std::string const& utf8) { return fs::path(utf8); }

std::string utf8(fs::path const& path) { return path.string(); }
#endif

std::string readBytes(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw FileError("cannot read " + utf8(path));
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readText(fs::path const& path) {
    std::string const bytes = readBytes(path);
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] == '\n')) {
            continue;
        }
        text += bytes[i];
    }
    return text;
}

std::optional<std::string> readTextIfThere(fs::path const& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return readText(path);
}

void writeBytes(fs::path const& path, std::string const& bytes) {
    if (path.has_parent_path()) {
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
        throw FileError("cannot write " + utf8(path));
    }
}

bool writeIfChanged(fs::path const& path, std::string const& bytes) {
    std::error_code error;
    if (fs::is_regular_file(path, error) && readBytes(path) == bytes) {
        return false;
    }
    writeBytes(path, bytes);
    return true;
}

std::vector<std::string> fileNames(fs::path const& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) {
            names.push_back(utf8(it->path().filename()));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<fs::file_time_type> writtenAt(fs::path const& path) {
    std::error_code error;
    auto const time = fs::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    return time;
}

} // namespace check
