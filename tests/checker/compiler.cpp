#include "compiler.h"

#include <regex>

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

bool warnsOfCode(std::string_view log) {
    static std::regex const warning(
        R"(:[0-9]+:[0-9]+: warning:|\([0-9]+(,[0-9]+)?\): warning C[0-9]+:)");
    std::string const text(log);
    return std::regex_search(text, warning);
}

} // namespace check
