#include "cli.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "built.h"
#include "change.h"
#include "demo.h"
#include "exercise.h"
#include "experiment.h"
#include "files.h"
#include "lesson.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace check {

std::chrono::milliseconds timeLimitOf(std::string const& text) {
    std::size_t used = 0;
    double seconds = -1;
    try {
        seconds = std::stod(text, &used);
    } catch (std::exception const&) {
        used = 0;
    }
    if (used != text.size() || seconds <= 0) {
        throw UsageError("a time limit is a number of seconds, and '" + text + "' is not");
    }
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
}

namespace {

// The options after the verb: --name value, where a name may recur.
class Options {
  public:
    Options(std::vector<std::string> const& args, std::size_t from) {
        for (std::size_t i = from; i < args.size(); ++i) {
            std::string const& arg = args[i];
            if (arg.compare(0, 2, "--") != 0) {
                throw UsageError("'" + arg + "' is not an option: options are --name value");
            }
            if (i + 1 == args.size()) {
                throw UsageError(arg + " has no value");
            }
            values_.emplace_back(arg.substr(2), args[++i]);
        }
    }

    std::optional<std::string> get(std::string const& name) {
        std::optional<std::string> found;
        for (auto& [key, value] : values_) {
            if (key == name) {
                found = value;
                key.clear();
            }
        }
        return found;
    }
    std::string required(std::string const& name) {
        if (auto value = get(name)) {
            return *value;
        }
        throw UsageError("--" + name + " is missing");
    }
    std::vector<std::string> all(std::string const& name) {
        std::vector<std::string> found;
        for (auto& [key, value] : values_) {
            if (key == name) {
                found.push_back(value);
                key.clear();
            }
        }
        return found;
    }
    // Fails on an option that no one took.
    void done() const {
        for (auto const& [key, value] : values_) {
            if (!key.empty()) {
                throw UsageError("--" + key + " is not an option of this verb");
            }
        }
    }

  private:
    std::vector<std::pair<std::string, std::string>> values_;
};

// The verdict line, last of all that a check writes.
int verdict(std::ostream& out, std::string const& what, std::vector<std::string> const& faults,
            std::string const& passed) {
    if (faults.empty()) {
        out << what << ": passed: " << passed << "\n";
        return 0;
    }
    out << what << ": failed: " << faults.front();
    if (faults.size() > 1) {
        out << " (and " << faults.size() - 1 << " more, above)";
    }
    out << "\n";
    return 1;
}

// demo: runs the built program and checks its five lines, its stderr and its
// exit status.
int demo(Options options, std::ostream& out) {
    ProgramRun how;
    how.program = pathFrom(options.required("program"));
    how.args = options.all("arg");
    std::string const pause = options.get("pause").value_or("stand-in");
    if (auto named = pauseNamed(pause)) {
        how.pause = *named;
    } else {
        throw UsageError("--pause is '" + pause + "': stand-in, failing, killed, missing or host");
    }
    how.standIn = pathFrom(options.get("stand-in").value_or(""));
    std::string const output = options.get("stdout").value_or("kept");
    if (output == "kept") {
        how.output = StandardOutput::Kept;
    } else if (output == "full") {
        how.output = StandardOutput::Full;
    } else if (output == "closed") {
        how.output = StandardOutput::Closed;
    } else {
        throw UsageError("--stdout is '" + output + "': kept, full or closed");
    }
    std::string const newline = options.get("newline").value_or("LF");
    if (newline != "LF" && newline != "CRLF") {
        throw UsageError("--newline is '" + newline + "': LF or CRLF");
    }
    how.folder = pathFrom(options.required("folder"));
    auto const limit = timeLimitOf(options.get("time-limit").value_or("120"));
    auto const sources = options.get("src");
    auto const compiled = options.get("src-built");
    options.done();
    std::string const name = utf8(how.program.filename());
    if (sources && compiled) {
        if (std::string stale = staleBuildFault(pathFrom(*sources), pathFrom(*compiled));
            !stale.empty()) {
            return verdict(out, name, {stale}, "");
        }
    }

    std::string why;
    RunRules const rules =
        rulesFor(how, fiveLines(), newline == "CRLF" ? LineEnd::CRLF : LineEnd::LF, limit, why);
    if (!why.empty()) {
        out << why << "\n";
        return 2;
    }
    Finished ran;
    std::vector<std::string> const faults = checkProgram(how, rules, &ran);
    if (!faults.empty()) {
        for (auto const& fault : faults) {
            out << fault << "\n";
        }
        if (rules.outputKept && ran.how == Finished::How::Exited &&
            !compareOutput(rules.expected, ran.output, rules.end, rules.pause).empty()) {
            out << "\n" << sideBySide(rules.expected, ran.output, rules.pause);
        }
        if (!ran.error.empty()) {
            out << "\nstderr:\n" << ran.error;
            if (ran.error.back() != '\n') {
                out << "\n";
            }
        }
    }
    std::string passed = "it wrote the five lines, with " + rules.pause.words +
                         " where it hands pause on, and exited with 0";
    if (how.output == StandardOutput::Full) {
        passed = "it exited with 0, its stdout on /dev/full, where every write fails";
    } else if (how.output == StandardOutput::Closed) {
        passed = "it exited with 0, its stdout closed";
    }
    return verdict(out, name, faults, passed);
}

// stand-in: a program for the checks' own tests, which writes the bytes of a
// file on stdout and a text on stderr, then exits with a status or never ends.
int standIn(Options options) {
    auto const output = options.get("stdout");
    auto const variables = options.all("variable");
    auto const error = options.get("stderr");
    int const status = std::stoi(options.get("exit").value_or("0"));
    bool const hang = options.get("hang").value_or("no") == "yes";
    options.done();
#ifdef _WIN32
    // As the bytes are: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    if (output) {
        std::string const bytes = readBytes(pathFrom(*output));
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        std::fflush(stdout);
    }
    for (auto const& name : variables) {
        auto const value = environmentValue(name);
        std::string const line = value ? name + "=" + *value + "\n" : name + " is not set\n";
        std::fputs(line.c_str(), stdout);
    }
    std::fflush(stdout);
    if (error) {
        std::fputs(error->c_str(), stderr);
        std::fflush(stderr);
    }
    while (hang) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return status;
}

// The settings file, with the changes of --set name=value.
Settings settingsOf(Options& options) {
    return Settings::read(pathFrom(options.required("settings")), options.all("set"));
}

// What a verb that prepares for the build did, in prepare.log in its folder,
// and the build's stamp that it ran, where the build gave one.
int prepared(std::ostringstream const& log, fs::path const& folder,
             std::optional<std::string> const& stamp) {
    writeBytes(folder / "prepare.log", log.str());
    if (stamp) {
        writeBytes(pathFrom(*stamp), "");
    }
    return 0;
}

// prepare: makes the copies of the lesson's changes, for the copies' build,
// and keeps what it did in prepare.log beside them. Fails no build: each
// change's test says why its copies are not there.
int prepare(Options options) {
    Settings const settings = settingsOf(options);
    auto const stamp = options.get("stamp");
    options.done();
    std::ostringstream log;
    prepareCopies(settings, log);
    return prepared(log, settings.path("copies"), stamp);
}

// prepare-own: makes the copies of src/ as it stands, where it is not as the
// lesson starts, for the tests' own build of them.
int prepareOwn(Options options, std::ostream& out) {
    Settings const settings = settingsOf(options);
    options.done();
    std::ostringstream log;
    prepareOwnCopies(settings, log);
    writeBytes(settings.path("copies") / "prepare-own.log", log.str());
    out << log.str();
    return 0;
}

// change: the lesson test of a change.
int change(Options options, std::ostream& out) {
    Settings const settings = settingsOf(options);
    std::string const number = options.required("number");
    ChangeCheck check = changeCheckOf(settings, options.get("lesson").value_or("lesson"));
    check.verbose = options.get("verbose").value_or("no") == "yes";
    options.done();
    int parsed = 0;
    try {
        parsed = std::stoi(number);
    } catch (std::exception const&) {
        throw UsageError("--number is '" + number + "', not a change's number");
    }
    return checkChange(check, parsed, out);
}

// count: every change that the lesson numbers has its entry in the table.
int count(Options options, std::ostream& out) {
    Settings const settings = settingsOf(options);
    std::string const lesson = options.get("lesson").value_or("lesson");
    options.done();
    LessonPlace const place = placeOf(settings, lesson);
    LessonTexts const texts = readLessonTexts(place, buildOf(settings));
    int const numbered = changeCount(texts.lesson);
    std::string const fault = countFault(numbered, texts.table.size(), place.tableName);
    return verdict(out, "the lesson's changes",
                   fault.empty() ? std::vector<std::string>{} : std::vector<std::string>{fault},
                   "it numbers " + std::to_string(numbered) + " changes, and " + place.tableName +
                       " has an entry for each");
}

// experiment: the test of one of the lesson's experiments.
int experiment(Options options, std::ostream& out) {
    Settings const settings = settingsOf(options);
    std::string const name = options.required("name");
    options.done();
    return checkExperiment(settings, name, out);
}

// prepare-undo: makes the undo's copies of the project, for the build.
int prepareUndoVerb(Options options) {
    Settings const settings = settingsOf(options);
    auto const stamp = options.get("stamp");
    options.done();
    std::ostringstream log;
    UndoPlace const place = undoPlaceOf(settings);
    prepareUndo(readLesson(settings.path("lesson.readme")), place, log);
    return prepared(log, place.work, stamp);
}

// exercise: the grade of chapter 5's exercise, on the Owner of --owner,
// whose programs the test's build step built in --folder.
int exercise(Options options, std::ostream& out) {
    Settings const settings = settingsOf(options);
    ExercisePlace place;
    place.owner = pathFrom(options.required("owner"));
    place.shipped = pathFrom(options.required("shipped"));
    place.folder = pathFrom(options.required("folder"));
    place.withoutValgrind = options.get("without").value_or("") == "valgrind";
    options.done();
    // Named from the top of the project, as the lesson names it.
    fs::path const relative = place.owner.lexically_relative(settings.path("source-dir"));
    place.shown = utf8(relative.empty() || *relative.begin() == ".." ? place.owner : relative);
    std::replace(place.shown.begin(), place.shown.end(), '\\', '/');
    return checkExercise(settings, place, out);
}

} // namespace

namespace {

constexpr char verbs[] =
    "demo, change, count, experiment, exercise, prepare, prepare-own, prepare-undo or stand-in";

int runVerb(std::vector<std::string> const& args, std::ostream& out) {
    try {
        if (args.empty()) {
            throw UsageError(std::string("usage: lesson-check VERB --name value ..., where VERB "
                                         "is ") +
                             verbs);
        }
        std::string const& verb = args.front();
        if (verb == "demo") {
            return demo(Options(args, 1), out);
        }
        if (verb == "stand-in") {
            return standIn(Options(args, 1));
        }
        if (verb == "prepare") {
            return prepare(Options(args, 1));
        }
        if (verb == "change") {
            return change(Options(args, 1), out);
        }
        if (verb == "count") {
            return count(Options(args, 1), out);
        }
        if (verb == "experiment") {
            return experiment(Options(args, 1), out);
        }
        if (verb == "prepare-own") {
            return prepareOwn(Options(args, 1), out);
        }
        if (verb == "exercise") {
            return exercise(Options(args, 1), out);
        }
        if (verb == "prepare-undo") {
            return prepareUndoVerb(Options(args, 1));
        }
        throw UsageError("'" + verb + "' is not a verb of lesson-check: " + verbs);
    } catch (UsageError const& error) {
        out << "lesson-check: " << error.what() << "\n";
        return 2;
    } catch (std::exception const& error) {
        out << "lesson-check: " << error.what() << "\n";
        return 2;
    }
}

} // namespace

int expectFailure(int status, std::string const& report, std::string const& text,
                  std::ostream& out) {
    out << report;
    if (status == 77) {
        return status; // skipped, which is neither what was expected nor not
    }
    std::string const last = lastLine(report);
    if (status == 1 && last.find(": failed: ") != std::string::npos &&
        last.find(text) != std::string::npos) {
        out << "lesson-check: the check failed, as expected, saying \"" << text << "\"\n";
        return 0;
    }
    out << "lesson-check: expected the check to fail, saying \"" << text << "\" in its verdict; ";
    if (status == 0) {
        out << "it passed\n";
    } else if (status == 1) {
        out << "its verdict said otherwise\n";
    } else {
        out << "it could not check\n";
    }
    return 1;
}

std::string lastLine(std::string const& report) {
    std::size_t end = report.size();
    while (end > 0 && report[end - 1] == '\n') {
        --end;
    }
    std::size_t const start = report.rfind('\n', end == 0 ? 0 : end - 1);
    return report.substr(start == std::string::npos ? 0 : start + 1,
                         end - (start == std::string::npos ? 0 : start + 1));
}

int runCli(std::vector<std::string> const& args, std::ostream& out) {
    // --expect-failure TEXT, anywhere: for the checks' own tests, which pass
    // where the check fails with TEXT in its verdict.
    std::vector<std::string> rest;
    std::optional<std::string> expected;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--expect-failure" && i + 1 < args.size()) {
            expected = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    if (!expected) {
        return runVerb(rest, out);
    }
    std::ostringstream report;
    int const status = runVerb(rest, report);
    return expectFailure(status, report.str(), *expected, out);
}

} // namespace check
