#include "change.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "built.h"
#include "experiment.h"
#include "files.h"
#include "lesson.h"
#include "output.h"

namespace check {

std::vector<std::string> lessonsOf(Settings const& settings) { return settings.all("lesson"); }

LessonPlace placeOf(Settings const& settings, std::string const& lesson) {
    LessonPlace place;
    place.readme = settings.path(lesson + ".readme");
    place.table = settings.path(lesson + ".table");
    place.sources = settings.path(lesson + ".sources");
    place.start = settings.path(lesson + ".start");
    place.prefix = settings.get(lesson + ".prefix");
    place.tableName = settings.get(lesson + ".table-name", utf8(place.table));
    place.startOnly = settings.get(lesson + ".src") == "as-it-starts";
    return place;
}

Build buildOf(Settings const& settings) {
    Build build;
    build.compilerId = settings.required("compiler-id");
    build.compiler = compilerFor(build.compilerId, settings.get("compiler-frontend"));
    for (auto const& object : settings.all("object")) {
        build.objects.push_back(pathFrom(object));
    }
    build.folder = settings.path("build-dir");
    build.copies = settings.path("copies");
    build.startCopy = settings.path("start-copy");
    build.visualStudio = settings.get("generator").rfind("Visual Studio", 0) == 0;
    build.executableSuffix = settings.get("executable-suffix");
    return build;
}

ChangeCheck changeCheckOf(Settings const& settings, std::string const& lesson) {
    ChangeCheck check;
    check.place = placeOf(settings, lesson);
    check.build = buildOf(settings);
    std::string const pause = settings.get("pause", "stand-in");
    auto const named = pauseNamed(pause);
    if (!named) {
        throw SettingsError("the settings' pause is '" + pause + "'");
    }
    check.pause = *named;
    check.standIn = pathFrom(settings.get("stand-in"));
    check.newline = settings.get("newline", "LF") == "CRLF" ? LineEnd::CRLF : LineEnd::LF;
    if (!settings.get("src-built").empty()) {
        check.src = settings.path("source-dir") / "src";
        check.srcBuilt = settings.path("src-built");
    }
    return check;
}

namespace {

// "a", "b" and "c", each quoted.
std::string listed(std::vector<std::string> const& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            text += i + 1 == words.size() ? " and " : ", ";
        }
        text += "\"" + words[i] + "\"";
    }
    return text;
}

// What held of a step that passed, in words, for the verdict.
std::string heldOf(StepPlan const& step, Compiler compiler) {
    std::string const key = keyOf(compiler);
    std::vector<std::string> quoted;
    for (auto const* member : {step.step.fails ? &*step.step.fails : nullptr, &step.step.warns}) {
        if (member == nullptr) {
            continue;
        }
        auto const words = member->find(key);
        if (words != member->end()) {
            quoted.insert(quoted.end(), words->second.begin(), words->second.end());
        }
    }
    bool const quiet =
        std::find(step.step.quiet.begin(), step.step.quiet.end(), key) != step.step.quiet.end();
    std::vector<std::string> parts{step.step.fails ? "did not compile, as the lesson predicts"
                                                   : "compiled"};
    if (!quoted.empty()) {
        parts.push_back(nameOf(compiler) + " wrote " + listed(quoted) + ", as the lesson quotes");
    } else if (quiet) {
        parts.push_back(nameOf(compiler) + " did not warn, as the lesson predicts");
    }
    if (!step.step.fails) {
        parts.push_back("its program wrote the lines of the lesson's answer");
    }
    std::string held = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        held += (i + 1 == parts.size() ? ", and " : ", ") + parts[i];
    }
    return held;
}

void writeLines(std::ostream& out, std::string const& heading, std::string const& text) {
    out << heading
        << (text.find_first_not_of(" \t\r\n") == std::string::npos ? " nothing\n" : "\n");
    if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
        out << text;
        if (text.back() != '\n') {
            out << "\n";
        }
    }
}

} // namespace

namespace {

// How a step went: what held of it, in words, or its faults, with what shows
// them (the program's lines, the compiler's words). A fault that stops leaves
// the steps after it unchecked, for the build must run again first.
struct StepOutcome {
    std::string held;
    std::vector<std::string> faults;
    bool stops = false;
    std::string evidence;
};

// Whether the build left the step's copy as this test makes it now, built
// after the objects that it links: the fault where it did not.
std::string copyFault(ChangeCheck const& check, LessonTexts const& texts, StepPlan const& step,
                      CopiesState const& copies, std::string const& buildAgain) {
    for (std::size_t i = 0; i < step.objects.size(); ++i) {
        std::string stale = staleObject(step.objects[i], step.objectSources[i], texts.sources,
                                        check.place.sources, check.build.folder);
        if (!stale.empty()) {
            return stale;
        }
    }
    if (!isAsMade(step)) {
        return "the changed copy in " + utf8(step.folder) +
               " is not as this test makes it of src/, the lesson and " + check.place.tableName +
               " as they stand: " + buildAgain;
    }
    if (!copies.problem.empty()) {
        return copies.problem + ", in " + utf8(check.build.copies / "build");
    }
    return {};
}

// Judges one step: what the copies' build did with it against the lesson's
// prediction, then what its program writes against the step's answer.
StepOutcome checkStep(ChangeCheck const& check, LessonTexts const& texts, std::string const& answer,
                      StepPlan const& step, CopiesState const& copies, std::string const& atStep) {
    Build const& build = check.build;
    std::string const buildAgain =
        "build again (`cmake --build " + utf8(build.folder) + "`), then test";
    StepOutcome outcome;
    std::ostringstream evidence;
    if (std::string fault = copyFault(check, texts, step, copies, buildAgain); !fault.empty()) {
        if (!copies.problem.empty() && fault.rfind(copies.problem, 0) == 0) {
            writeLines(evidence, "the copies' build wrote:", copies.log);
        }
        outcome.faults = {fault};
        outcome.stops = true;
        outcome.evidence = evidence.str();
        return outcome;
    }
    fs::path const program = step.folder / "bin" / ("date-demo" + build.executableSuffix);
    CompilerWords const words = readCompilerWords(step, build.visualStudio, buildAgain);
    if (!words.fault.empty()) {
        outcome.faults = {words.fault};
        outcome.stops = true;
        return outcome;
    }
    bool const built = programIsBuilt(step, program);
    outcome.faults = judgeBuild(step.step, build.compiler, built, words.log);
    if (outcome.faults.empty() && !step.step.fails && built) {
        try {
            ProgramRun how;
            how.program = program;
            how.pause = check.pause;
            how.standIn = check.standIn;
            how.folder = step.folder / "run";
            std::string why;
            RunRules const rules = rulesFor(how, expectedFrom(runShown(answer)), check.newline,
                                            std::chrono::milliseconds(60000), why);
            Finished ran;
            outcome.faults = why.empty() ? checkProgram(how, rules, &ran) : std::vector{why};
            bool const linesDiffer =
                ran.how == Finished::How::Exited &&
                !compareOutput(rules.expected, ran.output, rules.end, rules.pause).empty();
            if (why.empty() && (linesDiffer || check.verbose)) {
                evidence << atStep << ": the lesson's answer and what the changed program wrote:\n"
                         << sideBySide(rules.expected, ran.output, rules.pause,
                                       "the lesson's answer");
            }
            if (!ran.error.empty() && (!outcome.faults.empty() || check.verbose)) {
                writeLines(evidence, atStep + ": it wrote on stderr:", ran.error);
            }
        } catch (LessonError const& error) {
            outcome.faults = {error.what()};
        }
    }
    if (!outcome.faults.empty() || check.verbose) {
        writeLines(evidence,
                   atStep + ": the copy's compiler and linker wrote, when the copies' build last "
                            "ran them:",
                   words.log);
    }
    outcome.evidence = evidence.str();
    if (outcome.faults.empty()) {
        outcome.held = heldOf(step, build.compiler);
    }
    return outcome;
}

} // namespace

std::string heldWords(int held, std::size_t steps) {
    std::string const asItStands = "src/ as it stands, but with the lesson's blank lines and no "
                                   "blanks at a line's end, which are "
                                   "not compared";
    if (held == 0) {
        return "src/ holds the changes that this one is made with, as the lesson words them, so "
               "this test makes this change on " +
               asItStands;
    }
    if (static_cast<std::size_t>(held) == steps) {
        return "src/ holds this change as the lesson words it, so this test checks " + asItStands;
    }
    std::string const step = std::to_string(held);
    return "src/ holds this change up to step " + step + " of " + std::to_string(steps) +
           " as the lesson words it, so this test checks " + asItStands + ", from step " + step +
           " on";
}

std::string ownWords(int step, std::size_t steps) {
    std::string const judged =
        "so this test builds src/ as it stands and judges it by what the lesson predicts";
    if (steps == 1) {
        return "src/ is not as the lesson words this change, " + judged;
    }
    return "src/ is not as the lesson words this change, and is nearest to its words of step " +
           std::to_string(step) + " of " + std::to_string(steps) + ", " + judged + " from step " +
           std::to_string(step) + " on";
}

int checkChange(ChangeCheck const& check, int number, std::ostream& out) {
    std::string title = "change " + std::to_string(number);
    auto fail = [&](std::string const& fault) {
        out << title << ": failed: " << fault << "\n";
        return 1;
    };
    if (!check.srcBuilt.empty()) {
        if (std::string stale = staleBuildFault(check.src, check.srcBuilt); !stale.empty()) {
            return fail(stale);
        }
    }
    ChangePlan plan;
    LessonTexts texts;
    try {
        texts = readLessonTexts(check.place, check.build);
        plan = planChange(texts, check.place, check.build, number);
    } catch (CheckError const& error) {
        std::string const what = error.what();
        // The plan names the change itself, where it knows its name.
        if (what.rfind(title + " (", 0) == 0) {
            title = what.substr(0, what.find(')') + 1);
            return fail(what.substr(title.size() + 2));
        }
        return fail(what);
    }
    title = plan.title;
    if (plan.skip) {
        out << title << ": skipped: " << plan.problem << "\n";
        return 77;
    }
    std::size_t const count = plan.steps.size();
    if (plan.ownStep) {
        out << title << ": " << ownWords(*plan.ownStep, count) << "\n";
    }
    if (!plan.diff.empty()) {
        out << title << ": how src/ differs from the lesson's words of "
            << (plan.ownStep && count > 1 ? "step " + std::to_string(*plan.ownStep) + " of "
                                          : std::string())
            << "this change (\"-\" the lesson's line, \"+\" the line in src/):\n"
            << plan.diff;
    }
    if (!plan.problem.empty()) {
        return fail(plan.problem);
    }
    if (plan.held) {
        out << title << ": " << heldWords(*plan.held, count) << "\n";
    }

    CopiesState const copies = readCopiesState(check.build.copies);
    std::vector<std::string> held;
    std::string firstFault;
    for (auto const& step : plan.steps) {
        std::string const stepName = count > 1 ? "step " + std::to_string(step.number) + " " : "";
        if (!step.skipped.empty()) {
            held.push_back(stepName + "was skipped, for " + step.skipped);
            continue;
        }
        std::string const atStep =
            title + ", step " + std::to_string(step.number) + " of " + std::to_string(count);
        StepOutcome const outcome =
            checkStep(check, texts, plan.answers[static_cast<std::size_t>(step.number - 1)], step,
                      copies, atStep);
        for (auto const& fault : outcome.faults) {
            out << atStep << ": " << fault << "\n";
        }
        out << outcome.evidence;
        if (outcome.faults.empty()) {
            held.push_back(stepName + outcome.held);
            continue;
        }
        if (firstFault.empty()) {
            firstFault = (count > 1 ? "step " + std::to_string(step.number) + ": " : "") +
                         outcome.faults.front();
        }
        if (outcome.stops) {
            break;
        }
    }
    if (plan.ownStep) {
        firstFault = ownFault(plan, firstFault);
    }
    if (!firstFault.empty()) {
        return fail(firstFault);
    }
    fs::path const folder = folderOfSteps(plan);
    if (!folder.empty()) {
        out << title << ": what the compiler said of each step, and what its program wrote, are in "
            << utf8(folder) << "\n";
    }
    out << title << ": passed: " << passedVerdict(plan, held, check.build) << "\n";
    return 0;
}

std::string passedVerdict(ChangePlan const& plan, std::vector<std::string> const& held,
                          Build const& build) {
    std::string verdict;
    for (auto const& part : held) {
        verdict += (verdict.empty() ? "" : "; ") + part;
    }
    std::size_t const count = plan.steps.size();
    if (plan.ownStep) {
        verdict = "src/ does what the lesson predicts of this change, in words of its own (the "
                  "diff above): " +
                  verdict;
    } else if (plan.held && static_cast<std::size_t>(*plan.held) == count) {
        verdict = "src/ holds the change, checked as it stands: " + verdict;
    } else if (plan.held && *plan.held == 0) {
        verdict = "src/ holds the changes that this one is made with, and the change was made on "
                  "a copy of it: " +
                  verdict;
    } else if (plan.held) {
        verdict =
            "src/ holds the change up to step " + std::to_string(*plan.held) + " of " +
            std::to_string(count) +
            ", checked as it stands, and the steps after it were made on a copy of it: " + verdict;
    } else {
        verdict =
            "src/ is as the lesson starts, so the change was made on a copy of it: " + verdict;
    }
    if (build.compiler == Compiler::Other) {
        verdict += "; the lesson quotes no words of " + build.compilerId + ", so none were checked";
    }
    return verdict;
}

fs::path folderOfSteps(ChangePlan const& plan) {
    for (auto const& step : plan.steps) {
        if (!step.folder.empty()) {
            return step.folder.parent_path();
        }
    }
    return {};
}

std::string ownFault(ChangePlan const& plan, std::string const& firstFault) {
    if (firstFault.empty() && plan.lacking.empty()) {
        return {};
    }
    std::string const differs = "src/ differs from the lesson's words in " +
                                joined(plan.differ, ", ") + " (the diff above)";
    if (firstFault.empty()) {
        return plan.lacking + "; " + differs;
    }
    return firstFault + "; " + differs + (plan.lacking.empty() ? "" : "; " + plan.lacking);
}

std::string countFault(int numbered, std::size_t entries, std::string const& tableName) {
    if (numbered < 0 || static_cast<std::size_t>(numbered) <= entries) {
        return {};
    }
    std::string const first = std::to_string(entries + 1);
    std::string const last = std::to_string(numbered);
    return "the lesson numbers " + last + " changes, and " + tableName + " has entries for " +
           std::to_string(entries) + ": " +
           (first == last ? "change " + first + " has none"
                          : "changes " + first + " to " + last + " have none") +
           ", so nothing checks what " + (first == last ? "it predicts" : "they predict");
}

void prepareCopies(Settings const& settings, std::ostream& log) {
    Build const build = buildOf(settings);
    // The copies' folders that the build goes on building.
    std::set<fs::path> kept;
    for (auto const& lesson : lessonsOf(settings)) {
        LessonPlace const place = placeOf(settings, lesson);
        LessonTexts texts;
        try {
            texts = readLessonTexts(place, build);
        } catch (std::exception const& error) {
            log << lesson << ": made no copies, for " << error.what() << "\n";
            continue;
        }
        // The build's copy of src/ as the lesson starts, kept while src/ is
        // so: with it, a test tells whether a src/ that differs holds the change.
        if (lesson == "lesson" && notAsItStarts(texts.sources, texts.start).empty()) {
            for (auto const& [file, text] : texts.sources) {
                writeIfChanged(build.startCopy / pathFrom(file.substr(4)), text);
            }
            for (auto const& name : fileNames(build.startCopy)) {
                if (texts.sources.count("src/" + name) == 0) {
                    fs::remove(build.startCopy / pathFrom(name));
                }
            }
        }
        // A change whose copies cannot be made now, as while src/ holds another,
        // keeps those it has, which are built again only where they change.
        for (std::size_t i = 0; i < texts.table.size(); ++i) {
            for (std::size_t step = 1; step <= texts.table[i].steps.size(); ++step) {
                kept.insert(copyFolder(build, place, static_cast<int>(i) + 1, texts.table[i].name,
                                       static_cast<int>(step)));
            }
        }
        std::size_t const count =
            std::max(static_cast<std::size_t>(changeCount(texts.lesson)), texts.table.size());
        for (std::size_t number = 1; number <= count; ++number) {
            try {
                ChangePlan const plan = planChange(texts, place, build, static_cast<int>(number));
                if (!plan.problem.empty()) {
                    log << plan.title << ": made no copies, for " << plan.problem << "\n";
                    continue;
                }
                writeCopies(plan);
                for (auto const& step : plan.steps) {
                    if (step.skipped.empty()) {
                        kept.insert(step.folder);
                    }
                }
                log << plan.title << ": made its copies\n";
            } catch (CheckError const& error) {
                log << lesson << ", change " << number << ": made no copies, for " << error.what()
                    << "\n";
            }
        }
    }
    auto const lessons = lessonsOf(settings);
    if (std::find(lessons.begin(), lessons.end(), "lesson") != lessons.end()) {
        for (auto const& folder : prepareExperiments(settings, log)) {
            kept.insert(folder);
        }
    }
    // The copies of changes that are gone, or renamed, which the copies' build
    // would otherwise go on building.
    std::vector<fs::path> gone;
    std::error_code error;
    for (fs::directory_iterator change(build.copies, error), end; !error && change != end;
         change.increment(error)) {
        std::error_code inner;
        for (fs::directory_iterator step(change->path(), inner); !inner && step != end;
             step.increment(inner)) {
            if (fs::exists(step->path() / "copy.cmake", inner) && kept.count(step->path()) == 0) {
                gone.push_back(step->path());
            }
        }
    }
    for (auto const& folder : gone) {
        log << "removed " << utf8(folder) << ", which no change makes now\n";
        fs::remove_all(folder, error);
    }
}

void prepareOwnCopies(Settings const& settings, std::ostream& log) {
    Build const build = buildOf(settings);
    for (auto const& lesson : lessonsOf(settings)) {
        LessonPlace const place = placeOf(settings, lesson);
        std::vector<StepPlan> copies;
        try {
            copies = ownCopies(readLessonTexts(place, build), place, build);
        } catch (std::exception const& error) {
            log << lesson << ": made no copy of src/ as it stands, for " << error.what() << "\n";
            continue;
        }
        std::set<fs::path> made;
        for (auto const& copy : copies) {
            writeCopy(copy);
            made.insert(copy.folder);
        }
        if (!copies.empty()) {
            log << lesson << ": made " << copies.size()
                << " copies of src/ as it stands (with no options of a step's own, and with each "
                   "step's), in "
                << utf8(copies.front().folder.parent_path()) << "\n";
        }
        fs::path const folder = build.copies / pathFrom(place.prefix + "own");
        std::error_code error;
        std::vector<fs::path> gone;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (made.count(it->path()) == 0) {
                gone.push_back(it->path());
            }
        }
        for (auto const& copy : gone) {
            log << lesson << ": removed " << utf8(copy)
                << ", which src/ as it stands does not need\n";
            fs::remove_all(copy, error);
        }
    }
}

} // namespace check
