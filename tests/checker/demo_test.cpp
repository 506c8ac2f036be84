#include "demo.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"

namespace check {
namespace {

std::string const fiveAndPause =
    "0x7ffce8c9b8b4\nOK ... \n0x7ffce8c9b8a8\n15/10/1396\nOK ... \npause stand-in ran\n";

RunRules rules(ErrorRule error, bool outputKept = true) {
    RunRules rules;
    rules.expected = fiveLines();
    rules.pause = {"pause stand-in ran\n", "the stand-in's one line"};
    rules.error = error;
    rules.outputKept = outputKept;
    rules.limit = std::chrono::milliseconds(1500);
    return rules;
}

Finished exited(int code, std::string error = "") {
    Finished finished;
    finished.how = Finished::How::Exited;
    finished.code = code;
    finished.output = fiveAndPause;
    finished.error = std::move(error);
    return finished;
}

struct RunCase {
    char const* name;
    Finished run;
    RunRules rules;
    std::vector<std::string> faults;
};

void PrintTo(RunCase const& c, std::ostream* os) { *os << c.name; }

class RunJudgement : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunJudgement, NamesEachFault) {
    EXPECT_EQ(judgeRun(GetParam().run, GetParam().rules), GetParam().faults);
}

Finished timedOut() {
    Finished finished;
    finished.how = Finished::How::TimedOut;
    return finished;
}

Finished signalled() {
    Finished finished = exited(0);
    finished.how = Finished::How::Signalled;
    finished.code = 9;
    return finished;
}

Finished wrongLines() {
    Finished finished = exited(0);
    finished.output = "OK ... \n";
    return finished;
}

std::vector<RunCase> const runCases = {
    {"ExitedWithZero", exited(0), rules(ErrorRule::Nothing), {}},
    {"ExitedWithOne", exited(1), rules(ErrorRule::Nothing), {"exit status: expected 0, actual 1"}},
    {"ExitedWithTwo", exited(2), rules(ErrorRule::Nothing), {"exit status: expected 0, actual 2"}},
    {"KilledBySignal",
     signalled(),
     rules(ErrorRule::Nothing),
     {"exit status: expected 0, actual none: it was killed by signal 9"}},
    {"NeverEnded",
     timedOut(),
     rules(ErrorRule::Nothing),
     {
#ifdef _WIN32
         "the program did not finish within 1.5 s and was stopped. The likely cause is a pause "
         "that waits for a key although stdin is NUL."
#else
         "the program did not finish within 1.5 s and was stopped. The likely cause is a pause "
         "that waits for a key although stdin is /dev/null."
#endif
     }},
    {"NotStarted",
     [] {
         Finished finished;
         finished.whyNotRun = "date-demo: No such file or directory";
         return finished;
     }(),
     rules(ErrorRule::Nothing),
     {"the program could not be started: date-demo: No such file or directory"}},
    {"WordsOnStderr",
     exited(0, "to stderr\n"),
     rules(ErrorRule::Nothing),
     {"stderr: expected nothing, actual 'to stderr\\n'"}},
    {"NoWordOfTheMissingPause",
     exited(0),
     rules(ErrorRule::NamesPause),
     {"stderr: expected the shell's word that there is no pause, actual ''"}},
    {"TheShellsWordOfTheMissingPause",
     exited(0, "sh: 1: pause: not found\n"),
     rules(ErrorRule::NamesPause),
     {}},
    {"TheHostsOwnWords", exited(0, "whatever cmd says\n"), rules(ErrorRule::Anything), {}},
    {"WrongStatusAndLinesBothNamed",
     [] {
         Finished finished = wrongLines();
         finished.code = 3;
         return finished;
     }(),
     rules(ErrorRule::Nothing),
     {"exit status: expected 0, actual 3",
      "line 1: expected '0x7ffce8c9b8b4', with an address where the answer has one, actual 'OK "
      "... '",
      "line 2: expected 'OK ... ', but the output ends first"}},
    {"LinesLostAsTheCheckHasIt", wrongLines(), rules(ErrorRule::Nothing, false), {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunJudgement, ::testing::ValuesIn(runCases), caseName<RunCase>);

TEST(PauseNames, AreTheFiveThatTheCheckKnows) {
    EXPECT_EQ(pauseNamed("stand-in"), Pause::StandIn);
    EXPECT_EQ(pauseNamed("failing"), Pause::Failing);
    EXPECT_EQ(pauseNamed("killed"), Pause::Killed);
    EXPECT_EQ(pauseNamed("missing"), Pause::Missing);
    EXPECT_EQ(pauseNamed("host"), Pause::Host);
    EXPECT_EQ(pauseNamed("someone"), std::nullopt);
    EXPECT_EQ(pauseNamed("Host"), std::nullopt);
}

} // namespace
} // namespace check
