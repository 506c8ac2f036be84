#ifndef LESSON_CHECK_SHA256_H
#define LESSON_CHECK_SHA256_H

#include <string>
#include <string_view>

namespace check {

// The SHA-256 of the bytes, in lowercase hexadecimal: CMake's string(SHA256),
// with which tests/lesson/start.cmake records the lesson's start.
std::string sha256(std::string_view bytes);

} // namespace check

#endif
