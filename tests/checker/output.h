#ifndef LESSON_CHECK_OUTPUT_H
#define LESSON_CHECK_OUTPUT_H

#include <string>
#include <string_view>
#include <vector>

namespace check {

// A line that a run must write, as an answer's text block shows it. Its
// addresses are variables, in the way of LLVM FileCheck's [[ADDR:...]] and
// [[ADDR]]: an address of the answer stands for whatever address the run
// writes there, the same wherever the answer repeats it (one object), and
// another wherever the answer has another one (another object).
struct ExpectedLine {
    // The line as the answer shows it.
    std::string shown;
    // Where the program hands "pause" to the command interpreter, whose
    // answer stands there.
    bool pause = false;
    // The text around the addresses: one piece more than there are addresses.
    std::vector<std::string> pieces;
    // The answer's addresses, each the name of its variable.
    std::vector<std::string> addresses;
};
using Expected = std::vector<ExpectedLine>;

// The shell's answer to pause on Linux, as the lesson's answers show it.
inline constexpr std::string_view pauseShown = "sh: 1: pause: not found";

// The expected lines of an answer's text block, one line of text each.
Expected expectedFrom(std::vector<std::string> const& lines);

// The program's five lines, then pause, as the README's "What it prints"
// shows them.
Expected const& fiveLines();

enum class LineEnd { LF, CRLF };
std::string_view nameOf(LineEnd end);

// What the command interpreter writes when the program hands it pause, and
// the same in words for a message.
struct PauseAnswer {
    std::string text;
    std::string words;
};

// What is wrong with a run's standard output, the bytes as written, against
// the expected lines: a sentence for each fault, none where it matches. After
// a fault that leaves the rest out of step, it stops.
std::vector<std::string> compareOutput(Expected const& expected, std::string_view output,
                                       LineEnd end, PauseAnswer const& pause);

// The expected lines beside the lines written, for a reader to see where they
// part: a row for each line, each quoted so that blanks at its end show, and
// marked with ! where the two differ. expectedTitle heads the expected column.
std::string sideBySide(Expected const& expected, std::string_view output, PauseAnswer const& pause,
                       std::string const& expectedTitle = "expected");

// The text with its line ends written as \n and \r, for a message of one line.
std::string printable(std::string_view text);

// Whether text is an address as g++, clang++ and this program write one:
// "0x" and lowercase hexadecimal digits, with no leading zero (so not 0x0).
bool isAddress(std::string_view text);

} // namespace check

#endif
