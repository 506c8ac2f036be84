#ifndef LESSON_CHECK_COMPILER_H
#define LESSON_CHECK_COMPILER_H

#include <string>
#include <string_view>

namespace check {

// The compilers whose words the lesson quotes, by their names in changes.json;
// Other for one whose words it does not quote.
enum class Compiler { GNU, Clang, MSVC, Other };

// The lesson's compiler for CMake's compiler id and front end: Apple's clang
// words its diagnostics as clang does; clang-cl is not the clang++ that the
// lesson quotes.
Compiler compilerFor(std::string_view cmakeId, std::string_view frontend);

// Its key in changes.json ("GNU"), and its name in the lesson ("g++").
std::string keyOf(Compiler compiler);
std::string nameOf(Compiler compiler);
// Its name in the lesson, or CMake's id where the lesson names no such compiler.
std::string nameOf(Compiler compiler, std::string_view cmakeId);

// Whether the log holds the words as the compiler writes them: whole, with
// their case, and not as the start or end of a longer word
// (-Wdeprecated-copy is not -Wdeprecated-copy-dtor).
bool writes(std::string_view log, std::string_view words);

// Whether the log holds a warning about the code: "file:line:column: warning:"
// as GNU and clang write it, "file(line): warning C4100:" or
// "file(line,column): warning C4100:" as MSVC does. The lines that MSBuild, a
// linker or a compiler driver write of their own ("warning MSB8065:",
// "warning LNK4098:", "ld: warning:", "clang++: warning:") are not.
bool warnsOfCode(std::string_view log);

} // namespace check

#endif
