#ifndef LESSON_CHECK_COMMAND_H
#define LESSON_CHECK_COMMAND_H

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace check {

// What a command is given to run with: its program (a path, or a name to look
// up on PATH), its arguments, changes to its environment (a value, or none to
// unset the variable), and its folder.
struct Command {
    std::filesystem::path program;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    std::filesystem::path folder;
};

// Where its standard output goes. Its standard input is always empty (the
// null device), so that a pause that waits for a key finds none.
enum class StandardOutput {
    Kept,   // into a file, whose bytes are read back as they are
    Full,   // to /dev/full, where every write fails (Linux)
    Closed, // nowhere: the descriptor is closed (POSIX)
};

struct Streams {
    StandardOutput output = StandardOutput::Kept;
    // Standard error into the same file as standard output, in the order of
    // the writes, as a terminal shows them.
    bool errorWithOutput = false;
    // Where the files that keep the streams go: stdout and stderr.
    std::filesystem::path folder;
};

// How a run ended.
struct Finished {
    enum class How {
        Exited,    // code is its exit status
        Signalled, // code is the signal (POSIX)
        TimedOut,  // stopped, with whatever it had started, at the limit
        NotRun,    // it could not be started; error says why
    };
    How how = How::NotRun;
    int code = 0;
    std::string output;
    std::string error;
    std::string whyNotRun;
};

// The value of this process's environment variable, or nothing where it is
// not set. (MSVC deprecates std::getenv, which /WX then refuses.)
std::optional<std::string> environmentValue(std::string const& name);

// Runs the command to its end, or for the time limit at most, and gives what
// it wrote. A run that outlives the limit is stopped, together with the
// processes that it started.
Finished run(Command const& command, std::chrono::milliseconds limit, Streams const& streams);

// "exited with 2", "was killed by signal 9", "did not finish within 1 s":
// how a run ended, in words.
std::string describe(Finished const& finished, std::chrono::milliseconds limit);

// The time limit in words: "1 s", "0.3 s".
std::string inWords(std::chrono::milliseconds limit);

} // namespace check

#endif
