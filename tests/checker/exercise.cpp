#include "exercise.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>

#include "experiment.h"
#include "files.h"
#include "sha256.h"

namespace check {

std::string asItComesWords(std::string const& shown) {
    return shown + " is as it comes: write the copy (chapter 5)";
}

bool isAsItComes(std::string const& text, std::string const& shippedDigest) {
    return sha256(text) == shippedDigest;
}

std::string expectedOutput(std::string const& program) {
    if (program == "runs") {
        return "7 7 7\n7 8 9\n";
    }
    return "0 0 1\n7 8 9 7 8 9 7 8 9\n7 1 2\n";
}

std::string sentenceOf(Mistake mistake) {
    switch (mistake) {
    case Mistake::DoesNotCompile:
        return "it does not compile with the suite's programs; the compiler's words are above";
    case Mistake::ReturnsACopy:
        return "operator= returns a copy, not the Owner assigned to, so the chain cannot take the "
               "address of `c = a`: declare it `Owner& operator=(Owner const& other)`, returning "
               "*this";
    case Mistake::NoReturn:
        return "operator= does not return *this: end it with `return *this;`, so that `d = c = "
               "a;` gives d what c was given";
    case Mistake::CopySharesBlock:
        return "`Owner b = a;` makes b share a's block: the copy constructor copies the pointer, "
               "not the values, so a change of b shows in a, and the block is freed twice";
    case Mistake::AssignmentSharesBlock:
        return "`c = a;` makes c share a's block: the copy assignment copies the pointer, not the "
               "values, so a change of c shows in a, c's old block is lost, and a's is freed "
               "twice";
    case Mistake::FreedTwice:
        return "a block is freed twice, as the report above says";
    case Mistake::FreesFirst:
        return "`a = a;` loses a's 7: the assignment frees the block before it copies from "
               "other, which is a itself; make the copy first, then swap blocks with it, as "
               "chapter 6's answer does";
    case Mistake::CopyWithoutValues:
        return "`Owner b = a;` gives b a block without a's values: the copy constructor must "
               "copy them into the new block";
    case Mistake::AssignmentWithoutValues:
        return "`c = a;` leaves c without a's values: the copy assignment must give c a's "
               "values";
    case Mistake::Leak:
        return "a block is never freed, as the report above says: a leak, where block is "
               "given another block before its own is freed. A constructor that sets block in "
               "its body, not after the colon, loses the block of `= new int[3]{}`; an "
               "assignment that gives block a new block loses the old one unless it frees it";
    case Mistake::OtherwiseWrong:
        break;
    }
    return "the runs are not those of a right Owner; what they did is above";
}

namespace {

std::string withoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

bool says(std::string const& text, std::vector<char const*> const& words) {
    return std::any_of(words.begin(), words.end(),
                       [&](char const* word) { return text.find(word) != std::string::npos; });
}

bool reports(ExerciseRun const& run, std::vector<char const*> const& words) {
    return says(run.finished.output, words) || says(run.finished.error, words);
}

// The numbers of the program's line (from 0), in each of its runs that wrote
// that line as numbers alone.
std::vector<std::vector<long long>> numbersOf(std::vector<ExerciseRun> const& runs,
                                              std::string const& program, std::size_t line) {
    std::vector<std::vector<long long>> found;
    for (auto const& run : runs) {
        std::vector<std::string> const lines = linesOf(withoutCarriageReturns(run.finished.output));
        if (run.program != program || line >= lines.size()) {
            continue;
        }
        std::istringstream words(lines[line]);
        std::vector<long long> numbers;
        for (long long number = 0; words >> number;) {
            numbers.push_back(number);
        }
        if (words.eof() && !numbers.empty()) {
            found.push_back(numbers);
        }
    }
    return found;
}

// Whether any of the lines holds numbers for which holds is true.
template <typename Holds>
bool anyLine(std::vector<std::vector<long long>> const& lines, std::size_t count, Holds holds) {
    return std::any_of(lines.begin(), lines.end(), [&](auto const& numbers) {
        return numbers.size() == count && holds(numbers);
    });
}

// Whether the run is as it is with a right Owner: it exited with 0, wrote
// its lines, and its tool reported nothing.
bool isClean(ExerciseRun const& run) {
    Finished const& ran = run.finished;
    if (ran.how != Finished::How::Exited || ran.code != 0 ||
        withoutCarriageReturns(ran.output) != expectedOutput(run.program)) {
        return false;
    }
    if (run.tool == Tool::Valgrind) {
        return says(ran.error, {"ERROR SUMMARY: 0 errors"}) &&
               !says(ran.error, {"are definitely lost"});
    }
    return !says(ran.error, {"Sanitizer", "runtime error:"});
}

} // namespace

Mistake compileMistakeOf(std::string const& words) {
    return says(words,
                {"taking address of rvalue", "taking the address of a temporary object", "C2102"})
               ? Mistake::ReturnsACopy
               : Mistake::DoesNotCompile;
}

std::vector<Mistake> judgeExercise(bool compiled, std::string const& compilerWords,
                                   std::vector<ExerciseRun> const& runs) {
    if (!compiled) {
        return {compileMistakeOf(compilerWords)};
    }
    auto const anyReports = [&](std::vector<char const*> const& words) {
        return std::any_of(runs.begin(), runs.end(),
                           [&](auto const& run) { return reports(run, words); });
    };
    std::vector<Mistake> found;
    if (says(compilerWords, {"no return statement in function returning non-void",
                             "non-void function does not return a value", "C4716"}) ||
        anyReports({"execution reached the end of a value-returning function"}) ||
        anyLine(numbersOf(runs, "chain", 0), 3, [](auto const& n) { return n[2] != 1; })) {
        found.push_back(Mistake::NoReturn);
    }
    // The chain says first whether b and c hold a's block, before a use of a
    // block that was freed can end it. After b.block[0] = 8; c.block[0] = 9;,
    // a block that b or c shares with a shows its change in a; and so in the
    // chain, after c's and d's.
    auto const first = numbersOf(runs, "runs", 0);
    auto const changed = numbersOf(runs, "runs", 1);
    auto const held = numbersOf(runs, "chain", 0);
    auto const chainChanged = numbersOf(runs, "chain", 2);
    bool const copyShares = anyLine(held, 3, [](auto const& n) { return n[0] == 1; }) ||
                            anyLine(changed, 3, [](auto const& n) { return n[0] == n[1]; });
    bool const assignmentShares =
        anyLine(held, 3, [](auto const& n) { return n[1] == 1; }) ||
        anyLine(changed, 3, [](auto const& n) { return n[0] == n[2]; }) ||
        anyLine(chainChanged, 3, [](auto const& n) { return n[0] == n[1] || n[1] == n[2]; });
    if (copyShares) {
        found.push_back(Mistake::CopySharesBlock);
    }
    if (assignmentShares) {
        found.push_back(Mistake::AssignmentSharesBlock);
    }
    if (!copyShares && !assignmentShares &&
        anyReports({"attempting double-free", "Invalid free()", "double free detected"})) {
        found.push_back(Mistake::FreedTwice);
    }
    if (anyLine(first, 3, [](auto const& n) { return n[0] != 7; })) {
        found.push_back(Mistake::FreesFirst);
    }
    // The chain's second line: b's values, then c's and d's after d = c = a;.
    auto const values = numbersOf(runs, "chain", 1);
    auto const wrong = [](std::vector<long long> const& n, std::size_t from) {
        return n[from] != 7 || n[from + 1] != 8 || n[from + 2] != 9;
    };
    if (!copyShares && (anyLine(first, 3, [](auto const& n) { return n[1] != 7; }) ||
                        anyLine(values, 9, [&](auto const& n) { return wrong(n, 0); }))) {
        found.push_back(Mistake::CopyWithoutValues);
    }
    if (!assignmentShares &&
        (anyLine(first, 3, [](auto const& n) { return n[2] != 7; }) ||
         anyLine(values, 9, [&](auto const& n) { return wrong(n, 3) || wrong(n, 6); }))) {
        found.push_back(Mistake::AssignmentWithoutValues);
    }
    // A shared block of an assignment loses c's old one: that says why.
    if (!assignmentShares && anyReports({"detected memory leaks", "are definitely lost"})) {
        found.push_back(Mistake::Leak);
    }
    if (found.empty() && !std::all_of(runs.begin(), runs.end(), isClean)) {
        found.push_back(Mistake::OtherwiseWrong);
    }
    return found;
}

namespace {

constexpr std::chrono::milliseconds runLimit = std::chrono::seconds(60);

std::string toolWords(Tool tool) {
    switch (tool) {
    case Tool::Plain:
        return "built plainly";
    case Tool::Sanitizers:
        return "built with the sanitizers";
    case Tool::Valgrind:
        return "under valgrind";
    }
    return "";
}

// Why valgrind runs nothing here, or nothing where it runs.
std::optional<std::string> whyNoValgrind(Settings const& settings, Settings const& tools) {
    if (settings.get("system") == "Windows" || settings.get("crosscompiling") == "TRUE") {
        return "valgrind does not run programs built for " + settings.get("system") +
               ", so no leak check ran under it";
    }
    if (tools.get("plain-sanitized") == "TRUE") {
        return "valgrind was not run: this build's own options have the sanitizers, which do "
               "not mix with it";
    }
    if (settings.get("valgrind").empty()) {
        return "valgrind was not found, so no leak check ran under it";
    }
    return std::nullopt;
}

} // namespace

int checkExercise(Settings const& settings, ExercisePlace const& place, std::ostream& out) {
    auto const text = readTextIfThere(place.owner);
    if (!text) {
        out << place.shown << ": could not grade it: there is no such file\n";
        return 2;
    }
    std::string const shipped = linesOf(readText(place.shipped)).at(0);
    if (isAsItComes(*text, shipped)) {
        out << asItComesWords(place.shown) << "\n";
        return 77;
    }
    auto const state = readTextIfThere(place.folder / "state");
    if (!state || state->rfind("owner-sha256=" + sha256(*text) + "\n", 0) != 0) {
        out << place.shown << ": could not grade it: the programs are not built on it as it "
            << "stands; run the test with ctest, which builds them first\n";
        return 2;
    }
    std::string const words = readTextIfThere(place.folder / "build.log").value_or("");
    if (state->find("\nstage=configure\n") != std::string::npos) {
        out << words << "\n"
            << place.shown << ": could not grade it: the programs could not be configured, as "
            << "CMake says above\n";
        return 2;
    }
    bool const built = state->find("\nstage=build\nresult=0\n") != std::string::npos;
    std::vector<ExerciseRun> runs;
    std::string passed = "it printed 7 7 7 and 7 8 9, and `d = c = a;` gave c and d blocks of "
                         "their own with a's values, each run as a right Owner runs";
    if (built) {
        Settings const tools = Settings::read(place.folder / "tree" / "tools.txt");
        // The checker's own fixtures of a mistake are built with the sanitizers
        // alone, where there are sanitizers: they show each such mistake.
        bool const plain = tools.get("plain-built") != "FALSE";
        std::vector<Tool> used;
        if (plain) {
            used.push_back(Tool::Plain);
        }
        if (!tools.get("sanitizers").empty()) {
            used.push_back(Tool::Sanitizers);
            out << "the sanitizers' builds are built with " << tools.get("sanitizers") << "\n";
        } else {
            out << "the sanitizers were not run: " << tools.get("no-sanitizers") << "\n";
        }
        auto const noValgrind =
            place.withoutValgrind || !plain
                ? std::optional<std::string>("valgrind was left out of this check, as asked")
                : whyNoValgrind(settings, tools);
        if (noValgrind) {
            out << *noValgrind << "\n";
        } else {
            used.push_back(Tool::Valgrind);
        }
        bool const leaksChecked =
            !noValgrind || (std::find(used.begin(), used.end(), Tool::Sanitizers) != used.end() &&
                            tools.get("sanitizers-see-leaks") == "TRUE");
        if (!leaksChecked) {
            passed += "; no tool here checks for leaks, so a leak does not show";
            out << "no leak check ran: LeakSanitizer comes with AddressSanitizer on Linux alone, "
                << "and valgrind ran nothing\n";
        }
        if (says(words, {"warning"})) {
            out << "the compiler warned, as it built the programs:\n" << words << "\n";
        }
        std::string const suffix = settings.get("executable-suffix");
        for (std::string const program : {"runs", "chain"}) {
            for (Tool const tool : used) {
                std::string const name =
                    program + (tool == Tool::Sanitizers ? "-sanitizers" : "") + suffix;
                fs::path const binary = tools.path("bin") / name;
                Command command{binary, {}, {}, place.folder};
                if (tool == Tool::Valgrind) {
                    command = Command{pathFrom(settings.get("valgrind")),
                                      {"--leak-check=full", utf8(binary)},
                                      {},
                                      place.folder};
                }
                ExerciseRun ran{program, tool, {}};
                // Each run's streams in a folder of its own, the binary's name
                // and, under valgrind, that too.
                fs::path const streams =
                    place.folder / "runs" / (name + (tool == Tool::Valgrind ? "-valgrind" : ""));
                ran.finished =
                    run(command, runLimit, Streams{StandardOutput::Kept, false, streams});
                out << program << ", " << toolWords(tool) << ": it "
                    << describe(ran.finished, runLimit) << "\n";
                if (!isClean(ran)) {
                    out << "it wrote:\n"
                        << ran.finished.output << "\nand on stderr:\n"
                        << ran.finished.error << "\n";
                }
                runs.push_back(ran);
            }
        }
    } else {
        out << place.shown << " does not compile with the suite's programs "
            << "(tests/exercise/programs). The compiler said:\n"
            << words << "\n";
    }
    std::vector<Mistake> const mistakes = judgeExercise(built, words, runs);
    // The first mistake alone: it can make the runs show others that are not
    // there, as a shared block frees a block twice.
    if (!mistakes.empty()) {
        out << place.shown << ": failed: " << sentenceOf(mistakes.front()) << "\n";
        return 1;
    }
    out << place.shown << ": passed: " << passed << "\n";
    return 0;
}

} // namespace check
