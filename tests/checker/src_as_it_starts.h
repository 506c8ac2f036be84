#ifndef LESSON_CHECK_SRC_AS_IT_STARTS_H
#define LESSON_CHECK_SRC_AS_IT_STARTS_H

#include <filesystem>
#include <map>
#include <string>

#include "files.h"
#include "sha256.h"

namespace check {

// Writes the texts, by file name, into the folder src, and start, the JSON
// of their SHA-256 digests that start.cmake records: a src/ as its lesson
// starts, for a test.
inline void writeSrcAsItStarts(std::filesystem::path const& src,
                               std::map<std::string, std::string> const& texts,
                               std::filesystem::path const& start) {
    std::string json = "{";
    for (auto const& [name, text] : texts) {
        writeBytes(src / name, text);
        json +=
            std::string(json.size() > 1 ? ", " : "") + "\"" + name + "\": \"" + sha256(text) + "\"";
    }
    writeBytes(start, json + "}");
}

} // namespace check

#endif
