#include "experiment.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "change.h"
#include "compiler.h"
#include "copies.h"
#include "demo.h"
#include "files.h"
#include "lesson.h"
#include "output.h"
#include "sha256.h"

namespace check {

std::vector<ExperimentTest> const& experimentTests() {
    static std::vector<ExperimentTest> const tests = [] {
        std::vector<ExperimentTest> made = {{"owner-copy", "owner-copy", "", "", ""},
                                            {"owner-assignment", "owner-assignment", "", "", ""},
                                            {"self-assignment", "self-assignment", "", "", ""}};
        for (auto const& [name, summary] : {std::pair<char const*, char const*>{
                                                "by-hand", "An answer: the three written by hand"},
                                            {"rule-of-zero", "An answer: the rule of zero"}}) {
            std::string const test = std::string("answer-") + name;
            made.push_back({test + ".sanitizers", "answer", summary, "sanitizers", ""});
            made.push_back({test + ".sanitizers-O2", "answer", summary, "sanitizers", "-O2"});
            made.push_back({test + ".valgrind", "answer", summary, "valgrind", ""});
        }
        made.push_back({"stack", "stack", "", "", ""});
        made.push_back({"ends", "ends", "", "", ""});
        made.push_back({"undo", "undo", "", "", ""});
        return made;
    }();
    return tests;
}

std::optional<ExperimentTest> experimentNamed(std::string const& name) {
    for (auto const& test : experimentTests()) {
        if (test.name == name) {
            return test;
        }
    }
    return std::nullopt;
}

std::vector<std::string> toolsOf(ExperimentTest const& test) {
    if (test.check == "owner-copy") {
        return {"address"};
    }
    if (test.check == "owner-assignment") {
        return {"valgrind"};
    }
    if (test.check == "self-assignment" || test.check == "stack") {
        return {"sanitizers", "valgrind"};
    }
    if (test.check == "ends") {
        return {"windows-msvc", "linux-gnu"};
    }
    if (test.check == "answer") {
        return {test.tool};
    }
    return {};
}

namespace {

void replaceAll(std::string& text, std::string const& from, std::string const& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The lesson's first inline code that starts with start and holds each of
// within, on a line of its own unless across says it may span lines; what
// says what it is, for the error where there is none.
std::string inlineCode(std::string_view lesson, std::string const& start,
                       std::vector<std::string> const& within, std::string const& what,
                       bool across = false) {
    std::string const opening = "`" + start;
    for (std::size_t at = lesson.find(opening); at != std::string_view::npos;
         at = lesson.find(opening, at + 1)) {
        std::size_t const end = lesson.find('`', at + 1);
        if (end == std::string_view::npos) {
            break;
        }
        std::string_view const code = lesson.substr(at + 1, end - at - 1);
        bool const holds = std::all_of(within.begin(), within.end(), [&](auto const& part) {
            return code.find(part) != std::string_view::npos;
        });
        if (holds && (across || code.find('\n') == std::string_view::npos)) {
            return std::string(code);
        }
    }
    throw ExperimentError("the lesson gives no " + what);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Takes a whole number, with its sign, from the start of text.
bool takeNumber(std::string_view& text, std::string& number) {
    std::size_t end = !text.empty() && text[0] == '-' ? 1 : 0;
    std::size_t const digits = end;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    if (end == digits) {
        return false;
    }
    number = std::string(text.substr(0, end));
    text.remove_prefix(end);
    return true;
}

} // namespace

std::string programAfter(std::string_view lesson, std::string const& text) {
    std::size_t const at = lesson.find(text);
    if (at == std::string_view::npos) {
        throw ExperimentError("the lesson has no \"" + text + "\"");
    }
    // The first line after it that is ```cpp, with the blanks before it.
    std::string const rest(lesson.substr(at));
    std::size_t start = std::string::npos;
    std::string indent;
    for (std::size_t fence = rest.find("```cpp\n"); fence != std::string::npos;
         fence = rest.find("```cpp\n", fence + 1)) {
        std::size_t const line = rest.rfind('\n', fence == 0 ? 0 : fence - 1);
        if (line != std::string::npos && fence > line &&
            rest.find_first_not_of(' ', line + 1) == fence) {
            indent = rest.substr(line + 1, fence - line - 1);
            start = fence + 7;
            break;
        }
    }
    if (start == std::string::npos) {
        throw ExperimentError("the lesson has no C++ code block after \"" + text + "\"");
    }
    std::size_t const end = rest.find("\n" + indent + "```\n", start - 1);
    if (end == std::string::npos) {
        throw ExperimentError("the lesson's C++ code block after \"" + text + "\" does not close");
    }
    std::string program = "\n" + rest.substr(start, end - start);
    replaceAll(program, "\n" + indent, "\n");
    return program.substr(1) + "\n";
}

void splitCommand(std::string const& command, Experiment& experiment) {
    // The compiler's command, then && or |, then the command that runs it.
    std::size_t const joint = command.find_first_of("&|");
    std::size_t const last = joint == std::string::npos
                                 ? std::string::npos
                                 : command.find_last_not_of(' ', joint == 0 ? 0 : joint - 1);
    bool const joined = joint != std::string::npos &&
                        (command.compare(joint, 2, "&&") == 0 || command[joint] == '|');
    if (!joined || last == std::string::npos || last >= joint) {
        throw ExperimentError("the lesson's command `" + command +
                              "` runs nothing after its compiler");
    }
    std::size_t const after = joint + (command[joint] == '&' ? 2 : 1);
    std::size_t const run = command.find_first_not_of(' ', after);
    experiment.run = run == std::string::npos ? "" : command.substr(run);
    std::istringstream words(command.substr(0, last + 1));
    std::string word;
    words >> word; // the compiler
    experiment.flags.clear();
    while (words >> word) {
        if (word == "-o") {
            words >> word;
        } else if (word.size() < 4 || word.compare(word.size() - 4, 4, ".cpp") != 0) {
            experiment.flags.push_back(word);
        }
    }
}

Experiment experimentOf(std::string_view lesson, ExperimentTest const& test,
                        std::string const& given, std::string const& compilerId) {
    Experiment experiment;
    experiment.name = "owner";
    std::string tool = given;
    if (test.check == "owner-copy" || test.check == "owner-assignment") {
        experiment.source = programAfter(lesson, "Save the class as `owner.cpp`");
    } else if (test.check == "self-assignment") {
        experiment.source = programAfter(lesson, "#### An assignment that frees first");
    } else if (test.check == "answer") {
        experiment.source = programAfter(lesson, "<summary>" + test.answer + "</summary>");
    } else if (test.check == "stack") {
        experiment.source = programAfter(lesson, "Save this as `stack.cpp`");
        experiment.name = "stack";
    } else if (test.check == "ends") {
        experiment.source = programAfter(lesson, "Save this as `ends.cpp`");
        experiment.name = "ends";
    } else {
        throw ExperimentError("'" + test.check + "' is not an experiment of the lesson");
    }
    if (test.check == "owner-assignment") {
        std::string const copied = "    Owner b = a;\n";
        std::size_t const at = experiment.source.find(copied);
        if (at == std::string::npos) {
            throw ExperimentError("owner.cpp holds no `Owner b = a;` to make an assignment of");
        }
        experiment.source.replace(at, copied.size(), "    Owner b;\n    b = a;\n");
        tool = "valgrind";
    } else if (test.check == "owner-copy") {
        tool = "address";
    }

    std::string command;
    if (test.check == "ends") {
        command = inlineCode(lesson, "clang++ ", {"-target x86_64-pc-windows-msvc"},
                             "clang++ command for the Windows target");
        replaceAll(command, "x86_64-pc-windows-msvc", "x86_64-pc-" + tool);
    } else if (tool == "address") {
        command = inlineCode(lesson, "g++ ", {"-fsanitize=address -o owner"},
                             "g++ command with \"-fsanitize=address -o owner\"");
    } else if (tool == "sanitizers") {
        command = inlineCode(lesson, "g++ ", {"-fsanitize=address,undefined"},
                             "g++ command with \"-fsanitize=address,undefined\"");
    } else {
        command = inlineCode(lesson, "g++ ", {"valgrind"}, "g++ command with \"valgrind\"");
        if (compilerId == "Clang") {
            replaceAll(command, " -g ", " -gdwarf-4 ");
        }
    }
    if (!test.optimise.empty()) {
        replaceAll(command, " -g ", " -g " + test.optimise + " ");
    }
    replaceAll(command, "owner", experiment.name);
    splitCommand(command, experiment);
    return experiment;
}

std::optional<std::string> whyNotRun(ExperimentTest const& test, std::string const& system,
                                     bool crossCompiling, std::string const& compilerId,
                                     bool hasValgrind) {
    if (system != "Linux" || crossCompiling) {
        return "the lesson gives these commands for Linux, and this build makes programs for " +
               system;
    }
    if (compilerId != "GNU" && compilerId != "Clang") {
        return "the lesson gives these commands for g++ and clang++, and this build's compiler "
               "is " +
               compilerId;
    }
    if (test.check == "ends" && compilerId != "Clang") {
        return "the lesson gives this command for clang++, and this build's compiler is " +
               nameOf(compilerFor(compilerId, ""), compilerId);
    }
    auto const tools = toolsOf(test);
    bool const needsValgrind = std::find(tools.begin(), tools.end(), "valgrind") != tools.end();
    if (needsValgrind && !hasValgrind) {
        return std::string("valgrind was not found");
    }
    return std::nullopt;
}

namespace {

// How long an experiment's run may take, which its status names where it
// was stopped.
constexpr std::chrono::milliseconds experimentLimit = std::chrono::seconds(120);

Command shell(std::string const& command, std::filesystem::path const& folder = {}) {
    return Command{"/bin/sh", {"-c", command}, {}, folder};
}

std::string statusOf(Finished const& run) {
    if (run.how == Finished::How::Exited) {
        return std::to_string(run.code);
    }
    return describe(run, experimentLimit);
}

// The lesson says that says; the run's status must be 0, or anything else.
void expectStatus(std::vector<std::string>& faults, Finished const& run, std::string const& says,
                  bool zero) {
    bool const isZero = run.how == Finished::How::Exited && run.code == 0;
    if (zero && !isZero) {
        faults.push_back("the lesson says that " + says + ", and the run's exit status is '" +
                         statusOf(run) + "', not 0");
    } else if (!zero && isZero) {
        faults.push_back("the lesson says that " + says + ", and the run's exit status is 0");
    }
}

// The output must hold each text; one that starts with a line end starts a
// line.
void expectWritten(std::vector<std::string>& faults, Finished const& run, std::string const& says,
                   std::vector<std::string> const& texts) {
    std::string const output = "\n" + run.output;
    for (auto const& text : texts) {
        if (output.find(text) == std::string::npos) {
            faults.push_back("the lesson says that " + says + ", and the run did not write \"" +
                             printable(text) + "\"");
        }
    }
}

} // namespace

std::vector<std::string> judgeExperiment(ExperimentTest const& test, std::string const& tool,
                                         Finished const& run) {
    std::vector<std::string> faults;
    if (test.check == "owner-copy") {
        expectStatus(faults, run, "AddressSanitizer stops owner.cpp", false);
        expectWritten(faults, run, "it prints 1 and frees the block twice",
                      {"\n1\n", "attempting double-free"});
    } else if (test.check == "owner-assignment") {
        expectStatus(faults, run, "owner.cpp with an assignment builds and runs under valgrind",
                     true);
        expectWritten(faults, run, "it prints 1, frees a block twice and loses one",
                      {"\n1\n", "Invalid free() / delete / delete[] / realloc()",
                       "12 bytes in 1 blocks are definitely lost"});
    } else if (test.check == "self-assignment" && tool == "sanitizers") {
        expectStatus(faults, run, "with the sanitizers the program runs to its end", true);
        // The sanitizers write to the same streams: two lines, a number and
        // 7 7, a number and 8 9, and nothing else.
        std::string_view rest = run.output;
        std::string first;
        std::string second;
        bool twoLines = takeNumber(rest, first) && rest.substr(0, 5) == " 7 7\n";
        if (twoLines) {
            rest.remove_prefix(5);
            twoLines = takeNumber(rest, second) && rest == " 8 9\n";
        }
        if (!twoLines) {
            faults.push_back("the lesson says that with the sanitizers the program prints two "
                             "lines, a number and 7 7, a number and 8 9, and that nothing is "
                             "reported; the run wrote what is above");
        } else if (first == "7") {
            faults.push_back("the lesson says that `a = a;` loses `a`'s 7, and the run printed 7");
        }
    } else if (test.check == "self-assignment") {
        expectWritten(faults, run, "valgrind reports the value that was never written",
                      {"Conditional jump or move depends on uninitialised value(s)"});
    } else if (test.check == "answer" && tool == "sanitizers") {
        expectStatus(faults, run, "a right answer runs to its end under the sanitizers", true);
        if (run.output != "7 7 7\n7 8 9\n") {
            faults.push_back("the lesson says that a right answer prints 7 7 7 and 7 8 9 and that "
                             "the sanitizers write nothing more; the run wrote what is above");
        }
    } else if (test.check == "answer") {
        expectStatus(faults, run, "a right answer builds and runs under valgrind", true);
        expectWritten(faults, run,
                      "a right answer prints 7 7 7 and 7 8 9 and valgrind finds nothing wrong",
                      {"\n7 7 7\n7 8 9\n", "All heap blocks were freed -- no leaks are possible",
                       "ERROR SUMMARY: 0 errors from 0 contexts"});
    } else if (test.check == "stack" && tool == "sanitizers") {
        expectStatus(faults, run, "the sanitizers stop stack.cpp", false);
        expectWritten(faults, run, "the sanitizers stop the write past the array",
                      {"index 3 out of bounds", "stack-buffer-overflow"});
    } else if (test.check == "stack") {
        expectWritten(faults, run, "valgrind sees nothing wrong",
                      {"\n1\n", "ERROR SUMMARY: 0 errors from 0 contexts"});
    }
    return faults;
}

std::vector<std::string> linesOf(std::string const& code) {
    std::vector<std::string> lines;
    std::istringstream text(code);
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

namespace {

// A function's lines in the code that clang++ wrote: its define, and the lines
// after it up to one that is empty or starts with d, as the next define does.
std::vector<std::string> bodyOf(std::string const& code, std::string const& name) {
    std::vector<std::string> const lines = linesOf(code);
    std::vector<std::string> body;
    for (std::size_t i = 0; i < lines.size() && body.empty(); ++i) {
        bool const defines =
            lines[i].rfind("define ", 0) == 0 && (lines[i].find("@" + name) != std::string::npos ||
                                                  lines[i].find("@\"" + name) != std::string::npos);
        for (std::size_t j = i; defines && j < lines.size(); ++j) {
            if (j > i && (lines[j].empty() || lines[j][0] == 'd')) {
                break;
            }
            body.push_back(lines[j]);
        }
    }
    return body;
}

bool anyHolds(std::vector<std::string> const& lines, std::string const& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](auto const& line) { return line.find(text) != std::string::npos; });
}

} // namespace

std::vector<std::string> judgeEnds(std::string const& forWindows, std::string const& forLinux) {
    std::vector<std::string> faults;
    auto const windowsSetInfo = bodyOf(forWindows, "?setInfo@@");
    auto const linuxSetInfo = bodyOf(forLinux, "_Z7setInfo4Date");
    auto const linuxCaller = bodyOf(forLinux, "_Z6callerv");
    if (!anyHolds(windowsSetInfo, R"(call void @"??1Date@@QEAA@XZ")")) {
        faults.push_back("the lesson says that for Windows setInfo calls ~Date, and it does not");
    }
    if (anyHolds(linuxSetInfo, "_ZN4DateD1Ev")) {
        faults.push_back("the lesson says that for Linux setInfo calls nothing, and it calls "
                         "~Date");
    }
    bool afterIt = false;
    for (std::size_t i = 0; i + 1 < linuxCaller.size(); ++i) {
        afterIt =
            afterIt || (linuxCaller[i].find("call void @_Z7setInfo4Date") != std::string::npos &&
                        linuxCaller[i + 1].find("call void @_ZN4DateD1Ev") != std::string::npos);
    }
    if (!afterIt) {
        faults.push_back("the lesson says that for Linux caller calls ~Date right after setInfo, "
                         "and it does not");
    }
    return faults;
}

std::vector<std::string> claimedFlags(ExperimentTest const& test, std::string const& tool,
                                      std::string const& compilerId) {
    std::vector<std::string> claimed;
    std::istringstream optimise(test.optimise);
    for (std::string word; optimise >> word;) {
        claimed.push_back(word);
    }
    if (tool == "valgrind" && compilerId == "Clang") {
        claimed.push_back("-gdwarf-4");
    }
    return claimed;
}

std::string builtFault(Experiment const& experiment, BuiltRun const& where,
                       std::vector<std::string> const& claimed) {
    std::filesystem::path const builtWith = where.folder / "built-with";
    std::filesystem::path const source = where.folder / (experiment.name + ".cpp");
    std::string const built = utf8(where.built);
    if (!writtenAt(where.built) || !writtenAt(builtWith)) {
        return "the build has not built " + experiment.name + " for this check in " +
               utf8(where.folder) + ": build, then test";
    }
    if (readTextIfThere(source) != experiment.source || !asNewAs(where.built, source)) {
        return built + " is not built from the lesson's " + experiment.name +
               ".cpp as it stands: build again, then test";
    }
    // A CMake list, an option an item.
    std::vector<std::string> with;
    std::string item;
    for (char c : readText(builtWith) + ";") {
        if (c == ';' || c == '\n') {
            if (!item.empty()) {
                with.push_back(item);
            }
            item.clear();
        } else {
            item += c;
        }
    }
    for (auto const& flag : claimed) {
        if (std::find(with.begin(), with.end(), flag) == with.end()) {
            return built + " was built without " + flag + ", which this test gives";
        }
    }
    std::vector<std::string> expected = experiment.flags;
    std::sort(expected.begin(), expected.end());
    std::sort(with.begin(), with.end());
    if (with != expected) {
        return built + " was built with `" + joined(with, " ") +
               "`, and the lesson's command gives `" + joined(experiment.flags, " ") + "`";
    }
    return {};
}

void writeExperimentCopy(Experiment const& experiment, std::string const& target, bool ir,
                         std::filesystem::path const& folder) {
    writeIfChanged(folder / (experiment.name + ".cpp"), experiment.source);
    writeIfChanged(folder / "copy.cmake", "set(target " + target + ")\nset(kind " +
                                              (ir ? "ir" : "exact") + ")\nset(program " +
                                              experiment.name + ")\n" +
                                              bracketed("flags", experiment.flags));
}

UndoPlace undoPlaceOf(Settings const& settings) {
    return {settings.path("source-dir"),  settings.path("copies") / "readme-undo",
            settings.path("cmake"),       settings.required("cxx"),
            settings.path("stand-in"),    pathFrom(settings.get("checker")),
            settings.path("lesson.start")};
}

std::optional<std::string> whyUndoNotTried(UndoPlace const& place) {
    std::vector<std::string> const differ =
        notAsItStarts(readSources(place.project / "src"), readStart(readText(place.start)));
    if (differ.empty()) {
        return std::nullopt;
    }
    return "src/ is not as the lesson starts, in " + joined(differ, ", ") +
           ", and the undo is tried on it as it starts; to run this test, " + undoYourChanges;
}

namespace {

std::filesystem::path runFolder(Settings const& settings, ExperimentTest const& test,
                                std::string const& tool) {
    return settings.path("copies") / ("readme-" + test.name) / tool;
}

} // namespace

std::vector<std::filesystem::path> prepareExperiments(Settings const& settings, std::ostream& log) {
    std::vector<std::filesystem::path> made;
    std::string const compilerId = settings.required("compiler-id");
    std::string lesson;
    try {
        lesson = readLesson(settings.path("lesson.readme"));
    } catch (std::exception const& error) {
        log << "the lesson's experiments: made no copies, for " << error.what() << "\n";
        return made;
    }
    for (auto const& test : experimentTests()) {
        if (test.check == "undo" ||
            whyNotRun(test, settings.get("system"), settings.get("crosscompiling") == "TRUE",
                      compilerId, true)) {
            continue;
        }
        for (auto const& tool : toolsOf(test)) {
            try {
                Experiment const experiment = experimentOf(lesson, test, tool, compilerId);
                writeExperimentCopy(experiment, identifier("readme-" + test.name + "-" + tool),
                                    test.check == "ends", runFolder(settings, test, tool));
                made.push_back(runFolder(settings, test, tool));
                log << "readme." << test.name << ", " << tool << ": made its copy\n";
            } catch (ExperimentError const& error) {
                log << "readme." << test.name << ", " << tool << ": made no copy, for "
                    << error.what() << "\n";
            }
        }
    }
    return made;
}

int checkExperiment(Settings const& settings, std::string const& name, std::ostream& out) {
    auto const test = experimentNamed(name);
    if (!test) {
        throw SettingsError("'" + name + "' is not an experiment of the lesson");
    }
    std::string const title = "readme." + name;
    std::string const compilerId = settings.required("compiler-id");
    if (auto const why =
            whyNotRun(*test, settings.get("system"), settings.get("crosscompiling") == "TRUE",
                      compilerId, !settings.get("valgrind").empty())) {
        out << "skipped: " << *why << "\n";
        return 77;
    }
    std::vector<std::string> faults;
    auto fail = [&] {
        for (auto const& fault : faults) {
            out << title << ": " << fault << "\n";
        }
        out << title << ": failed: " << faults.front() << "\n";
        return 1;
    };
    std::string lesson;
    try {
        lesson = readLesson(settings.path("lesson.readme"));
        if (test->check == "undo") {
            UndoPlace const place = undoPlaceOf(settings);
            if (auto const why = whyUndoNotTried(place)) {
                out << "skipped: " << *why << "\n";
                return 77;
            }
            faults = checkUndo(lesson, place, out);
            if (!faults.empty()) {
                return fail();
            }
            out << title << ": passed: the undo is as the lesson says\n";
            return 0;
        }
        std::string forWindows;
        std::string forLinux;
        for (auto const& tool : toolsOf(*test)) {
            Experiment const experiment = experimentOf(lesson, *test, tool, compilerId);
            std::filesystem::path const folder = runFolder(settings, *test, tool);
            BuiltRun const where{folder,
                                 folder / (experiment.name + (test->check == "ends" ? ".ll" : ""))};
            std::string const fault =
                builtFault(experiment, where, claimedFlags(*test, tool, compilerId));
            if (!fault.empty()) {
                faults.push_back(fault);
                return fail();
            }
            std::string const command =
                experiment.run + (test->check == "ends" ? " < " + experiment.name + ".ll" : "");
            out << title << ": running, as the lesson does: " << command << "\n";
            Finished const ran = run(shell(command, folder), experimentLimit,
                                     Streams{StandardOutput::Kept, true, folder / "run"});
            std::vector<std::string> const found = test->check == "ends"
                                                       ? std::vector<std::string>{}
                                                       : judgeExperiment(*test, tool, ran);
            if (tool == "windows-msvc") {
                forWindows = ran.output;
            } else if (tool == "linux-gnu") {
                forLinux = ran.output;
            }
            if (!found.empty()) {
                out << title << ": it wrote:\n" << ran.output;
                faults.insert(faults.end(), found.begin(), found.end());
            }
        }
        if (test->check == "ends") {
            faults = judgeEnds(forWindows, forLinux);
        }
    } catch (ExperimentError const& error) {
        faults.push_back(error.what());
    }
    if (!faults.empty()) {
        return fail();
    }
    out << title << ": passed: each run is as the lesson says\n";
    return 0;
}

UndoCommands undoCommands(std::string_view lesson) {
    return {inlineCode(lesson, "cp -Rp src ", {}, "command `cp -Rp src [^`]*`", true),
            inlineCode(lesson, "cp -p ", {}, "command `cp -p [^`]*`", true),
            inlineCode(lesson, "cmake --build build --clean-first", {},
                       "command `cmake --build build --clean-first[^`]*`", true)};
}

namespace {

namespace fs = std::filesystem;

// Runs a command of the undo in a copy of the project; the fault where it
// fails, with what it wrote.
std::string undoStep(std::string const& what, Command command, fs::path const& project,
                     fs::path const& runs) {
    command.folder = project;
    auto const limit = std::chrono::seconds(240);
    Finished const ran = run(command, limit, Streams{StandardOutput::Kept, true, runs});
    if (ran.how != Finished::How::Exited || ran.code != 0) {
        return what + " failed (it " + describe(ran, limit) + "):\n" + ran.output;
    }
    return {};
}

// Change 1, Date const& newDate, made in a copy of the project.
void makeChange1(fs::path const& project) {
    for (char const* name : {"student.h", "student.cpp"}) {
        fs::path const file = project / "src" / name;
        std::string text = readBytes(file);
        replaceAll(text, "Date newDate", "Date const& newDate");
        writeBytes(file, text);
    }
}

// A copy that keeps the file's time, as file(COPY) and cp -p make one.
void copyKeepingTime(fs::path const& from, fs::path const& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::last_write_time(to, fs::last_write_time(from));
}

// A fresh copy of the project's CMakeLists.txt and src/, with their times,
// in folder/project; all else of folder goes but the copy's configured build,
// unless it was configured with another compiler.
void copyProject(UndoPlace const& place, fs::path const& folder) {
    fs::path const project = folder / "project";
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path() != project) {
            fs::remove_all(it->path(), error);
        }
    }
    fs::remove_all(project / "src", error);
    if (auto const cache = readTextIfThere(project / "build" / "CMakeCache.txt")) {
        // Its line "CMAKE_CXX_COMPILER:<type>=<compiler>".
        std::string compiler;
        for (auto const& line : linesOf(*cache)) {
            if (line.rfind("CMAKE_CXX_COMPILER:", 0) == 0 && line.find('=') != std::string::npos) {
                compiler = line.substr(line.find('=') + 1);
            }
        }
        if (compiler != place.cxx) {
            fs::remove_all(project / "build", error);
        }
    }
    copyKeepingTime(place.project / "CMakeLists.txt", project / "CMakeLists.txt");
    for (auto const& name : fileNames(place.project / "src")) {
        copyKeepingTime(place.project / "src" / name, project / "src" / name);
    }
}

// What a copy of the project for the undo is made of: the project's
// CMakeLists.txt and src/, the lesson's commands and the build's tools.
std::string undoKey(UndoPlace const& place, UndoCommands const& commands) {
    std::string made = readBytes(place.project / "CMakeLists.txt");
    for (auto const& name : fileNames(place.project / "src")) {
        made += "\n" + name + "\n" + readBytes(place.project / "src" / name);
    }
    made += "\n" + commands.save + "\n" + commands.restore + "\n" + commands.rebuild + "\n" +
            place.cxx + "\n" + utf8(place.cmake) + "\n";
    // The checker as it was built: a checker built anew may make them otherwise.
    std::error_code error;
    if (auto const built = writtenAt(place.checker)) {
        made += std::to_string(fs::file_size(place.checker, error)) + " " +
                std::to_string(built->time_since_epoch().count()) + "\n";
    }
    return sha256(made) + "\n";
}

// cmake as the build gives it, in the project's copy, with its compiler.
Command cmakeIn(UndoPlace const& place, std::vector<std::string> args) {
    return Command{
        place.cmake,
        std::move(args),
        {{"CXX", place.cxx}, {"CMAKE_BUILD_PARALLEL_LEVEL", "3"}, {"MAKEFLAGS", std::nullopt}},
        {}};
}

} // namespace

std::vector<std::string> prepareUndo(std::string_view lesson, UndoPlace const& place,
                                     std::ostream& log) {
    UndoCommands const commands = undoCommands(lesson);
    if (auto const why = whyUndoNotTried(place)) {
        log << "readme.undo: made no copies of the project, for " << *why << "\n";
        return {};
    }
    std::string const key = undoKey(place, commands);
    std::vector<std::string> faults;
    for (char const* tree : {"stale", "rebuilt"}) {
        fs::path const folder = place.work / tree;
        fs::path const project = folder / "project";
        if (readTextIfThere(folder / "made") == key) {
            log << "readme.undo: " << tree << "/ is made of the project as it stands\n";
            continue;
        }
        copyProject(place, folder);
        std::string fault = undoStep("saving src", shell(commands.save), project, folder / "save");
        if (fault.empty()) {
            makeChange1(project);
            if (!readTextIfThere(project / "build" / "CMakeCache.txt")) {
                fault = undoStep("configuring", cmakeIn(place, {"-B", "build"}), project,
                                 folder / "configure");
            }
        }
        if (fault.empty()) {
            fault = undoStep("building change 1", cmakeIn(place, {"--build", "build"}), project,
                             folder / "build");
        }
        if (fault.empty() && std::string(tree) == "rebuilt") {
            fault =
                undoStep("copying src back", shell(commands.restore), project, folder / "restore");
            std::string rebuild = commands.rebuild;
            if (rebuild.rfind("cmake ", 0) == 0) {
                rebuild = "\"" + utf8(place.cmake) + "\" " + rebuild.substr(6);
            }
            if (fault.empty()) {
                fault =
                    undoStep("the lesson's rebuild", shell(rebuild), project, folder / "rebuild");
            }
        }
        if (!fault.empty()) {
            writeBytes(folder / "made.log", fault);
            faults.push_back(std::string(tree) + "/: " + fault);
            log << "readme.undo: " << tree << "/ was not made, for " << fault << "\n";
            continue;
        }
        writeBytes(folder / "made", key);
        log << "readme.undo: made " << tree << "/\n";
    }
    return faults;
}

std::vector<std::string> checkUndo(std::string_view lesson, UndoPlace const& place,
                                   std::ostream& out) {
    UndoCommands const commands = undoCommands(lesson);
    std::vector<std::string> faults;
    // The copy back, in a copy of the project of the test's own: it puts each
    // file back, as it was before change 1.
    fs::path const tried = place.work / "copy-back";
    copyProject(place, tried);
    for (auto const& [what, command] :
         {std::pair<char const*, std::string>{"saving src", commands.save},
          {"copying src back", commands.restore}}) {
        if (auto fault = undoStep(what, shell(command), tried / "project", tried / "runs");
            !fault.empty()) {
            return {fault};
        }
        if (std::string(what) == "saving src") {
            makeChange1(tried / "project");
        }
    }
    for (auto const& name : fileNames(place.project / "src")) {
        if (readTextIfThere(tried / "project" / "src" / name) !=
            readText(place.project / "src" / name)) {
            return {"the copy did not put src/" + name + " back"};
        }
    }

    // The program of a copy of the project, against the lines it must write.
    auto expectLines = [&](fs::path const& folder, std::string const& when, Expected const& lines) {
        ProgramRun how;
        how.program = folder / "project" / "build" / "date-demo";
        how.standIn = place.standIn;
        how.folder = folder / "run";
        std::string why;
        RunRules const rules = rulesFor(how, lines, LineEnd::LF, std::chrono::seconds(60), why);
        for (auto& fault : checkProgram(how, rules)) {
            faults.push_back(when + ": " + fault);
        }
    };
    std::string const key = undoKey(place, commands);
    for (char const* tree : {"stale", "rebuilt"}) {
        fs::path const folder = place.work / tree;
        if (readTextIfThere(folder / "made") != key) {
            std::string const why = readTextIfThere(folder / "made.log").value_or("");
            faults.push_back("the build has not made " + utf8(folder) +
                             " of the project and the lesson as they stand" +
                             (why.empty() ? "" : ", for " + why) + ": build, then test");
            return faults;
        }
    }
    fs::path const stale = place.work / "stale";
    for (auto const& [what, command] :
         {std::pair<char const*, Command>{"copying src back", shell(commands.restore)},
          {"building again", cmakeIn(place, {"--build", "build"})}}) {
        if (auto fault = undoStep(what, command, stale / "project", stale / "runs");
            !fault.empty()) {
            return {fault};
        }
    }
    Expected const changed = expectedFrom(
        {"0x7ffce8c9b8b4", "OK ... ", "0x7ffce8c9b8a8", "15/10/1396", std::string(pauseShown)});
    expectLines(stale,
                "after change 1 was built, src/ copied back and built again without the lesson's "
                "rebuild, which the lesson says runs change 1's program still",
                changed);
    if (faults.empty()) {
        out << "after the undo, a plain build still runs change 1's program\n";
    }
    expectLines(place.work / "rebuilt", "after the undo and the lesson's rebuild", fiveLines());
    return faults;
}

} // namespace check
