#include "compiler.h"

namespace check {

Compiler compilerFor(std::string_view cmakeId, std::string_view frontend) {
    if (cmakeId == "GNU") {
        return Compiler::GNU;
    }
    if (cmakeId == "MSVC") {
        return Compiler::MSVC;
    }
    if ((cmakeId == "Clang" || cmakeId == "AppleClang") && frontend != "MSVC") {
        return Compiler::Clang;
    }
    return Compiler::Other;
}

std::string keyOf(Compiler compiler) {
    switch (compiler) {
    case Compiler::GNU:
        return "GNU";
    case Compiler::Clang:
        return "Clang";
    case Compiler::MSVC:
        return "MSVC";
    case Compiler::Other:
        break;
    }
    return "";
}

std::string nameOf(Compiler compiler) {
    switch (compiler) {
    case Compiler::GNU:
        return "g++";
    case Compiler::Clang:
        return "clang++";
    case Compiler::MSVC:
        return "MSVC";
    case Compiler::Other:
        break;
    }
    return "this compiler";
}

std::string nameOf(Compiler compiler, std::string_view cmakeId) {
    return compiler == Compiler::Other ? std::string(cmakeId) : nameOf(compiler);
}

namespace {

// A character that goes on with a word, as in a name or an option.
bool continuesAWord(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

} // namespace

bool writes(std::string_view log, std::string_view words) {
    if (words.empty()) {
        return false;
    }
    for (std::size_t at = log.find(words); at != std::string_view::npos;
         at = log.find(words, at + 1)) {
        std::size_t const end = at + words.size();
        bool const wholeBefore =
            at == 0 || !continuesAWord(words.front()) || !continuesAWord(log[at - 1]);
        bool const wholeAfter =
            end == log.size() || !continuesAWord(words.back()) || !continuesAWord(log[end]);
        if (wholeBefore && wholeAfter) {
            return true;
        }
    }
    return false;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where the digits that end at end start; end where there are none.
std::size_t digitsEndingAt(std::string_view text, std::size_t end) {
    std::size_t start = end;
    while (start > 0 && isDigit(text[start - 1])) {
        --start;
    }
    return start;
}

// Whether text[at] is the colon of ":12:5: warning:", as GNU and clang write.
bool gnuWarningAt(std::string_view log, std::size_t at) {
    std::size_t const column = digitsEndingAt(log, at);
    if (column == at || column == 0 || log[column - 1] != ':') {
        return false;
    }
    std::size_t const line = digitsEndingAt(log, column - 1);
    return line != column - 1 && line > 0 && log[line - 1] == ':';
}

// Whether text[at] is the colon of "(12): warning C4100:" or
// "(12,5): warning C4100:", as MSVC writes.
bool msvcWarningAt(std::string_view log, std::size_t at) {
    if (at == 0 || log[at - 1] != ')') {
        return false;
    }
    std::size_t start = digitsEndingAt(log, at - 1);
    if (start == at - 1) {
        return false;
    }
    if (start > 0 && log[start - 1] == ',') {
        std::size_t const line = digitsEndingAt(log, start - 1);
        if (line == start - 1) {
            return false;
        }
        start = line;
    }
    std::string_view const code = log.substr(at + 1);
    if (start == 0 || log[start - 1] != '(' || code.substr(0, 10) != " warning C") {
        return false;
    }
    std::size_t end = 10;
    while (end < code.size() && isDigit(code[end])) {
        ++end;
    }
    return end > 10 && end < code.size() && code[end] == ':';
}

} // namespace

bool warnsOfCode(std::string_view log) {
    for (std::size_t at = log.find(": warning"); at != std::string_view::npos;
         at = log.find(": warning", at + 1)) {
        if ((log.substr(at, 10) == ": warning:" && gnuWarningAt(log, at)) ||
            msvcWarningAt(log, at)) {
            return true;
        }
    }
    return false;
}

} // namespace check
