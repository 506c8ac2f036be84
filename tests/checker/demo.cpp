#include "demo.h"

#include "files.h"

namespace check {

std::optional<Pause> pauseNamed(std::string_view name) {
    if (name == "stand-in") {
        return Pause::StandIn;
    }
    if (name == "failing") {
        return Pause::Failing;
    }
    if (name == "killed") {
        return Pause::Killed;
    }
    if (name == "missing") {
        return Pause::Missing;
    }
    if (name == "host") {
        return Pause::Host;
    }
    return std::nullopt;
}

namespace {

#ifdef _WIN32
char const* const nullDevice = "NUL";
char const pathSeparator = ';';
#else
char const* const nullDevice = "/dev/null";
char const pathSeparator = ':';
#endif

// The environment that puts this pause in the program's way.
std::vector<std::pair<std::string, std::optional<std::string>>>
environmentFor(ProgramRun const& how) {
    std::string const path = environmentValue("PATH").value_or("");
    switch (how.pause) {
    case Pause::StandIn:
        return {{"PATH", utf8(how.standIn) + pathSeparator + path}};
    case Pause::Failing:
        return {{"PATH", utf8(how.standIn) + pathSeparator + path}, {"PAUSE_STAND_IN_STATUS", "3"}};
    case Pause::Killed:
        return {{"PATH", utf8(how.standIn) + pathSeparator + path},
                {"PAUSE_STAND_IN_SIGNAL", "KILL"}};
    case Pause::Missing:
        return {{"PATH", utf8(how.folder / "empty")}};
    case Pause::Host:
        break;
    }
    return {};
}

} // namespace

std::vector<std::string> judgeRun(Finished const& run, RunRules const& rules) {
    std::vector<std::string> faults;
    if (run.how == Finished::How::TimedOut) {
        faults.push_back("the program did not finish within " + inWords(rules.limit) +
                         " and was stopped. The likely cause is a pause that waits for a key "
                         "although stdin is " +
                         nullDevice + ".");
        return faults;
    }
    if (run.how == Finished::How::NotRun) {
        faults.push_back("the program could not be started: " + run.whyNotRun);
        return faults;
    }
    if (run.how == Finished::How::Signalled) {
        faults.push_back("exit status: expected 0, actual none: it was killed by signal " +
                         std::to_string(run.code));
    } else if (run.code != 0) {
        faults.push_back("exit status: expected 0, actual " + std::to_string(run.code));
    }
    if (rules.error == ErrorRule::Nothing && !run.error.empty()) {
        faults.push_back("stderr: expected nothing, actual '" + printable(run.error) + "'");
    } else if (rules.error == ErrorRule::NamesPause &&
               run.error.find("pause") == std::string::npos) {
        faults.push_back("stderr: expected the shell's word that there is no pause, actual '" +
                         printable(run.error) + "'");
    }
    if (rules.outputKept) {
        for (auto& fault : compareOutput(rules.expected, run.output, rules.end, rules.pause)) {
            faults.push_back(std::move(fault));
        }
    }
    return faults;
}

RunRules rulesFor(ProgramRun const& how, Expected expected, LineEnd end,
                  std::chrono::milliseconds limit, std::string& why) {
    RunRules rules;
    rules.expected = std::move(expected);
    rules.end = end;
    rules.limit = limit;
    rules.outputKept = how.output == StandardOutput::Kept;
    switch (how.pause) {
    case Pause::StandIn:
    case Pause::Failing:
    case Pause::Killed:
        rules.pause = {"pause stand-in ran\n", "the stand-in's one line, 'pause stand-in ran'"};
        rules.error = ErrorRule::Nothing;
        break;
    case Pause::Missing:
        rules.pause = {"", "nothing"};
        rules.error = ErrorRule::NamesPause;
        break;
    case Pause::Host: {
        // The interpreter words its prompt in the host's display language and
        // code page, and wine's ends in no newline: asked as the program asks
        // it, with nothing on stdin, it shows what the program's pause writes.
        Command const ask{"cmd", {"/c", "pause"}, {}, {}};
        Finished const asked =
            run(ask, limit, Streams{StandardOutput::Kept, false, how.folder / "host-pause"});
        if (asked.output.empty()) {
            why = "cmd /c pause wrote nothing here, so nothing shows that pause ran (it " +
                  describe(asked, limit) + ")";
        }
        rules.pause = {asked.output, "what cmd /c pause writes here, '" + asked.output + "'"};
        rules.error = ErrorRule::Anything;
        break;
    }
    }
    if (!rules.outputKept) {
        // pause's stand-in writes on the same stdout, and says on stderr that
        // it could not: with the lines lost, the status is all there is.
        rules.error = ErrorRule::Anything;
    }
    if (how.pause == Pause::Killed || how.pause == Pause::Failing) {
        // The run shows something only where the shell that system() starts
        // does fail, or die by the signal, here: run it as system() does, and
        // see.
        Command shell{"/bin/sh", {"-c", "pause"}, environmentFor(how), {}};
        Finished const ran =
            run(shell, limit, Streams{StandardOutput::Kept, false, how.folder / "shell"});
        if (how.pause == Pause::Killed && ran.how != Finished::How::Signalled) {
            why = "/bin/sh -c pause " + describe(ran, limit) +
                  ": the stand-in could not kill the shell with the signal here";
        } else if (how.pause == Pause::Failing &&
                   (ran.how != Finished::How::Exited || ran.code != 3)) {
            why = "/bin/sh -c pause " + describe(ran, limit) +
                  ": the stand-in did not fail with 3 here";
        }
    }
    return rules;
}

std::vector<std::string> checkProgram(ProgramRun const& how, RunRules const& rules,
                                      Finished* finished) {
    std::error_code error;
    if (how.pause == Pause::Missing) {
        std::filesystem::create_directories(how.folder / "empty", error);
    }
    Command const command{how.program, how.args, environmentFor(how), {}};
    Finished const ran = run(command, rules.limit, Streams{how.output, false, how.folder});
    if (finished != nullptr) {
        *finished = ran;
    }
    return judgeRun(ran, rules);
}

} // namespace check
