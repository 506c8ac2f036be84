#ifndef LESSON_CHECK_DEMO_H
#define LESSON_CHECK_DEMO_H

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "output.h"

namespace check {

// What answers the program's "pause".
enum class Pause {
    StandIn, // tests/stand-in/pause, first on PATH: one line, then exit 0
    Failing, // the same, exiting 3
    Killed,  // the same, killed by a signal together with its shell
    Missing, // nothing: PATH holds no pause at all, and the shell says so
    Host,    // the host's own command interpreter, as on Windows
};
std::optional<Pause> pauseNamed(std::string_view name);

// What may stand on standard error after a run.
enum class ErrorRule {
    Nothing,    // the stand-in's runs write nothing there
    NamesPause, // the shell's word that there is no pause
    Anything,   // the host's interpreter, whose words are its own
};

// What a run must have done: written the expected lines, ended with the line
// end, with pause's answer where the program hands pause on; written on
// stderr what the rule allows; and exited with 0, within the limit.
struct RunRules {
    Expected expected;
    LineEnd end = LineEnd::LF;
    PauseAnswer pause;
    ErrorRule error = ErrorRule::Nothing;
    bool outputKept = true;
    std::chrono::milliseconds limit{0};
};

// What is wrong with a run against the rules: a sentence for each fault, none
// where it holds.
std::vector<std::string> judgeRun(Finished const& run, RunRules const& rules);

// How the program is run, for a check of what it writes.
struct ProgramRun {
    std::filesystem::path program;
    std::vector<std::string> args;
    Pause pause = Pause::StandIn;
    std::filesystem::path standIn;
    StandardOutput output = StandardOutput::Kept;
    // A scratch folder of the check's own, which keeps the run's stdout.
    std::filesystem::path folder;
};

// The rules for a run with this pause: what its answer is and what stderr may
// hold. With the host's, it asks the interpreter, as the program would.
// Sets why where the host does not answer or the stand-in cannot be killed.
RunRules rulesFor(ProgramRun const& how, Expected expected, LineEnd end,
                  std::chrono::milliseconds limit, std::string& why);

// Runs the program as how says, and judges the run by the rules.
std::vector<std::string> checkProgram(ProgramRun const& how, RunRules const& rules,
                                      Finished* finished = nullptr);

} // namespace check

#endif
