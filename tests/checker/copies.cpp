#include "copies.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "diff.h"
#include "files.h"
#include "json.h"
#include "lesson.h"
#include "settings.h"
#include "sha256.h"

namespace check {

std::string identifier(std::string text) {
    for (char& c : text) {
        bool const plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) {
            c = '_';
        }
    }
    return text;
}

Texts readSources(fs::path const& folder) {
    Texts texts;
    for (auto const& name : fileNames(folder)) {
        texts["src/" + name] = readText(folder / pathFrom(name));
    }
    return texts;
}

std::map<std::string, std::string> readStart(std::string const& json) {
    std::map<std::string, std::string> start;
    Json const table = parseJson(json);
    for (auto const& [name, hash] : table.asObject()) {
        start[name] = hash.asString();
    }
    return start;
}

LessonTexts readLessonTexts(LessonPlace const& place, Build const& build) {
    LessonTexts texts;
    texts.lesson = readLesson(place.readme);
    try {
        texts.table = readTable(readText(place.table));
    } catch (TableError const& error) {
        throw CheckError(place.tableName + ": " + error.what());
    }
    texts.sources = readSources(place.sources);
    texts.start = readStart(readText(place.start));
    std::error_code error;
    if (fs::is_directory(build.startCopy, error)) {
        texts.startCopy = readSources(build.startCopy);
    }
    return texts;
}

std::vector<std::string> notAsItStarts(Texts const& sources,
                                       std::map<std::string, std::string> const& start) {
    std::vector<std::string> differ;
    for (auto const& [file, text] : sources) {
        auto const started = start.find(file.substr(4));
        if (started == start.end() || started->second != sha256(text)) {
            differ.push_back(file);
        }
    }
    for (auto const& [name, hash] : start) {
        if (sources.count("src/" + name) == 0) {
            differ.push_back("src/" + name);
        }
    }
    return differ;
}

std::vector<std::string> includedBy(Texts const& texts, std::string const& file) {
    std::string_view const include = "#include \"";
    std::vector<std::string> found{file};
    for (std::size_t i = 0; i < found.size(); ++i) {
        auto const text = texts.find("src/" + found[i]);
        if (text == texts.end()) {
            continue;
        }
        std::string const& code = text->second;
        for (std::size_t at = code.find(include); at != std::string::npos;
             at = code.find(include, at + 1)) {
            std::size_t const end = code.find('"', at + include.size());
            if ((at > 0 && code[at - 1] != '\n') || end == std::string::npos) {
                continue;
            }
            std::string const header = code.substr(at + include.size(), end - at - include.size());
            if (texts.count("src/" + header) != 0 &&
                std::find(found.begin(), found.end(), header) == found.end()) {
                found.push_back(header);
            }
        }
    }
    return found;
}

std::string joined(std::vector<std::string> const& items, std::string const& separator) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i > 0 ? separator : "") + items[i];
    }
    return text;
}

std::string bracketed(std::string const& name, std::vector<std::string> const& values) {
    std::string line = "set(" + name;
    for (auto const& value : values) {
        line += " [==[" + value + "]==]";
    }
    return line + ")\n";
}

namespace {

std::string twoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

// A change's folder among the copies, which names its steps' targets too.
std::string changeFolderName(LessonPlace const& place, int number, std::string const& name) {
    return place.prefix + twoDigits(number) + "-" + name;
}

std::string fileName(std::string const& file) {
    std::size_t const slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// Makes the edits of the change's steps first to last (indices) on the
// texts, and adds the names of the files that they edit to edited.
void makeSteps(Texts& texts, Change const& change, std::size_t first, std::size_t last,
               std::vector<std::string>& edited, std::string const& title) {
    for (std::size_t s = first; s <= last && s < change.steps.size(); ++s) {
        for (auto const& edit : change.steps[s].edits) {
            try {
                makeEdit(texts, edit, title);
            } catch (EditError const& error) {
                throw CheckError(std::string(error.what()));
            }
            edited.push_back(fileName(edit.file));
        }
    }
}

bool sameLayoutFree(Texts const& made, Texts const& held) {
    if (made.size() != held.size()) {
        return false;
    }
    for (auto const& [file, text] : made) {
        auto const other = held.find(file);
        if (other == held.end() || layoutFree(text) != layoutFree(other->second)) {
            return false;
        }
    }
    return true;
}

// The index in the table of the change of that name, where it has one.
std::optional<std::size_t> changeIndex(std::vector<Change> const& table, std::string const& name) {
    auto const found =
        std::find_if(table.begin(), table.end(), [&](Change const& c) { return c.name == name; });
    if (found == table.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - table.begin());
}

// The indices in the table of the changes that change is made with; a name
// that the table lacks is left for that change's own test to name.
std::vector<std::size_t> madeWithOf(std::vector<Change> const& table, Change const& change) {
    std::vector<std::size_t> with;
    for (auto const& name : change.with) {
        if (auto const index = changeIndex(table, name)) {
            with.push_back(*index);
        }
    }
    return with;
}

// Whether the file is a source that a copy compiles, not a header.
bool isSource(std::string const& file) {
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".cpp") == 0;
}

// src/ as the lesson starts, with the changes of with, then change's first
// steps: as the lesson words it after them. Adds the files edited to edited.
Texts madeUpTo(LessonTexts const& texts, std::vector<std::size_t> const& with, Change const& change,
               std::size_t steps, std::string const& title, std::vector<std::string>& edited) {
    Texts made = *texts.startCopy;
    for (std::size_t index : with) {
        makeSteps(made, texts.table[index], 0, texts.table[index].steps.size(), edited, title);
    }
    if (steps > 0) {
        makeSteps(made, change, 0, steps - 1, edited, title);
    }
    return made;
}

// The folder of a copy of src/ as it stands, built with the options: one for
// all the changes, for src/ is the same for each.
std::string ownVariant(std::vector<std::string> const& flags) {
    if (flags.empty()) {
        return "plain";
    }
    std::string name = identifier(joined(flags, " "));
    return name.substr(std::min(name.find_first_not_of('_'), name.size()));
}

StepPlan ownCopy(Build const& build, LessonPlace const& place, Texts const& sources,
                 std::vector<std::string> const& flags) {
    StepPlan copy;
    std::string const variant = ownVariant(flags);
    copy.folder = build.copies / pathFrom(place.prefix + "own") / pathFrom(variant);
    copy.texts = sources;
    for (auto const& [file, text] : sources) {
        if (isSource(file)) {
            copy.sources.push_back(file);
        }
    }
    copy.flags = flags;
    // Everything is compiled here, so its words are read; it links nothing of
    // the build's, whose objects may not have compiled.
    copy.afresh = true;
    copy.target = identifier("copy-" + place.prefix + "own-" + variant);
    copy.description = "set(target " + copy.target + ")\nset(afresh TRUE)\nset(own TRUE)\n" +
                       bracketed("sources", copy.sources) + bracketed("objects", {}) +
                       bracketed("flags", flags);
    return copy;
}

// Where src/ is neither the lesson's start nor this change as the lesson
// words it (worded, after each step from none on): refuses it where it holds another change so, or
// is nearer to the start than to any step of this one and edited elsewhere; otherwise plans the
// test of src/ as it stands, by what it does, against the step whose words it is nearest.
void judgeByWhatItDoes(ChangePlan& plan, LessonTexts const& texts, std::vector<Texts> const& worded,
                       LessonPlace const& place, Build const& build,
                       std::vector<std::size_t> const& with) {
    std::string const undo = undoYourChanges;
    std::vector<std::string> unused;
    for (std::size_t other = 0; other < texts.table.size(); ++other) {
        bool const madeWith = std::find(with.begin(), with.end(), other) != with.end();
        if (static_cast<int>(other) + 1 == plan.number || madeWith) {
            continue;
        }
        Change const& change = texts.table[other];
        std::vector<std::size_t> const otherWith = madeWithOf(texts.table, change);
        for (std::size_t step = 1; step <= change.steps.size(); ++step) {
            Texts made;
            try {
                made = madeUpTo(texts, otherWith, change, step, plan.title, unused);
            } catch (CheckError const&) {
                break; // its own test names the edit that does not fit
            }
            if (sameLayoutFree(made, texts.sources)) {
                std::string const upTo =
                    change.steps.size() > 1 ? " up to step " + std::to_string(step) : std::string();
                plan.problem = "src/ holds change " + std::to_string(other + 1) + " (" +
                               change.name + ") as the lesson words it" + upTo +
                               ", not this change: make this change in its place, or " + undo;
                return;
            }
        }
    }

    Change const& change = plan.change;
    // The nearest step by the tokens that the two hold, wherever they stand,
    // so that a line of a step written in another place still counts as that
    // step's; then by their order.
    std::size_t nearest = 0;
    std::size_t distance = 0;
    std::size_t held = 0;
    for (std::size_t step = 1; step < worded.size(); ++step) {
        std::size_t const unlike = tokensApart(worded[step], texts.sources);
        std::size_t const apart = tokenDistance(worded[step], texts.sources);
        if (nearest == 0 || unlike < held || (unlike == held && apart < distance)) {
            nearest = step;
            distance = apart;
            held = unlike;
        }
    }
    Texts const& words = worded[nearest];
    plan.diff = linesDiff(words, texts.sources);
    plan.differ = filesThatDiffer(words, texts.sources);
    // A change made without one or all of those that the lesson makes it with
    // is nearer to itself without them: the fault then names them.
    auto const nearerWithout = [&](std::vector<std::size_t> const& kept) {
        try {
            return tokenDistance(madeUpTo(texts, kept, change, nearest, plan.title, unused),
                                 texts.sources) < distance;
        } catch (CheckError const&) {
            return false; // its edits need that change: src/ cannot hold it without it
        }
    };
    std::vector<std::string> lacking;
    for (std::size_t index : with) {
        std::vector<std::size_t> others;
        std::copy_if(with.begin(), with.end(), std::back_inserter(others),
                     [&](std::size_t other) { return other != index; });
        if (nearerWithout(others)) {
            lacking.push_back("change " + std::to_string(index + 1));
        }
    }
    if (lacking.empty() && with.size() > 1 && nearerWithout({})) {
        for (std::size_t index : with) {
            lacking.push_back("change " + std::to_string(index + 1));
        }
    }
    if (!lacking.empty()) {
        plan.lacking = "src/ is nearer to this change without " + joined(lacking, " and ") +
                       ", which the lesson says to make with it: make " +
                       (lacking.size() == 1 ? "it" : "them") + " too";
    }
    // A step made without the edits of those before it, which it keeps, is
    // nearer to its own edits alone: the fault then says so.
    bool const editsBefore =
        std::any_of(change.steps.begin(), change.steps.begin() + static_cast<long>(nearest - 1),
                    [](Step const& step) { return !step.edits.empty(); });
    if (editsBefore && !change.steps[nearest - 1].edits.empty()) {
        try {
            Texts alone = madeUpTo(texts, with, change, 0, plan.title, unused);
            makeSteps(alone, change, nearest - 1, nearest - 1, unused, plan.title);
            if (tokenDistance(alone, texts.sources) < distance) {
                plan.lacking += std::string(plan.lacking.empty() ? "" : "; ") +
                                "src/ is nearer to step " + std::to_string(nearest) +
                                " without the edits of the steps before it, which it keeps: make "
                                "them too";
            }
        } catch (CheckError const&) {
            // Its edits need theirs: src/ cannot hold it without them.
        }
    }
    // Nearer to the start, and edited elsewhere than this change: not this
    // change in words of its own, which the judge by what it does could pass
    // where the change's answer is the start's.
    if (distance > tokenDistance(*texts.startCopy, texts.sources) &&
        !editsMeet(*texts.startCopy, words, texts.sources)) {
        plan.problem = "src/ is not as the lesson starts, and is nearer to it than to this "
                       "change, with no edit where this change edits, nor one that adds what it "
                       "adds; it differs from this change in " +
                       joined(plan.differ, ", ") +
                       " (the diff above): make the change in src/, or " + undo;
        return;
    }
    plan.ownStep = static_cast<int>(nearest);
    std::string const key = keyOf(build.compiler);
    for (std::size_t s = 0; s < change.steps.size(); ++s) {
        Step const& step = change.steps[s];
        StepPlan made;
        std::string skipped;
        std::vector<std::string> flags;
        if (s + 1 < nearest) {
            skipped = "src/ holds a later step";
        } else if (s + 1 > nearest && !step.edits.empty()) {
            skipped = "it is made on step " + std::to_string(nearest) +
                      " as the lesson words it, which src/ words otherwise: make this step in "
                      "src/ too, then test again";
        } else if (step.flags) {
            auto const found = step.flags->find(key);
            if (found == step.flags->end()) {
                skipped = "its options are for another compiler than this build's, " +
                          nameOf(build.compiler, build.compilerId);
            } else {
                flags = found->second;
            }
        }
        if (skipped.empty()) {
            made = ownCopy(build, place, texts.sources, flags);
        }
        made.number = static_cast<int>(s) + 1;
        made.step = step;
        made.skipped = skipped;
        plan.steps.push_back(made);
    }
}

} // namespace

fs::path copyFolder(Build const& build, LessonPlace const& place, int number,
                    std::string const& name, int step) {
    return build.copies / pathFrom(changeFolderName(place, number, name)) / std::to_string(step);
}

std::vector<StepPlan> ownCopies(LessonTexts const& texts, LessonPlace const& place,
                                Build const& build) {
    std::vector<StepPlan> copies;
    if (place.startOnly || notAsItStarts(texts.sources, texts.start).empty()) {
        return copies;
    }
    std::string const key = keyOf(build.compiler);
    std::set<std::vector<std::string>> variants{{}};
    for (auto const& change : texts.table) {
        for (auto const& step : change.steps) {
            if (step.flags && step.flags->count(key) != 0) {
                variants.insert(step.flags->at(key));
            }
        }
    }
    for (auto const& flags : variants) {
        copies.push_back(ownCopy(build, place, texts.sources, flags));
    }
    return copies;
}

ChangePlan planChange(LessonTexts const& texts, LessonPlace const& place, Build const& build,
                      int number) {
    ChangePlan plan;
    plan.number = number;
    std::string const table = place.tableName;
    if (number < 1 || static_cast<std::size_t>(number) > texts.table.size()) {
        throw CheckError("change " + std::to_string(number) + " of the lesson has no entry in " +
                         table + ", so nothing checks what it predicts");
    }
    plan.change = texts.table[static_cast<std::size_t>(number) - 1];
    Change const& change = plan.change;
    plan.title = "change " + std::to_string(number) + " (" + change.name + ")";
    std::string const lessons = "the lesson's change " + std::to_string(number);
    auto const item = changeItem(texts.lesson, number);
    if (!item) {
        throw CheckError(plan.title + " is in " + table + ", and the lesson has no change " +
                         std::to_string(number));
    }
    try {
        plan.answers = answersOf(*item, number);
    } catch (LessonError const& error) {
        throw CheckError(plan.title + ": " + error.what());
    }

    // The changes that this one is made with, whose edits come first: the
    // lesson must say to keep them, and name no others so.
    std::vector<int> const kept = keptChanges(*item);
    std::vector<std::size_t> with;
    for (auto const& name : change.with) {
        auto const found = changeIndex(texts.table, name);
        if (!found) {
            throw CheckError(plan.title + ": " + table + " has no change '" + name + "'");
        }
        std::size_t const index = *found;
        int const otherNumber = static_cast<int>(index) + 1;
        if (std::find(kept.begin(), kept.end(), otherNumber) == kept.end()) {
            throw CheckError(plan.title + ": " + lessons + " does not say to keep change " +
                             std::to_string(otherNumber) + ", which " + table + " makes with it");
        }
        with.push_back(index);
    }
    for (int otherNumber : kept) {
        bool const madeWith = std::any_of(with.begin(), with.end(), [&](std::size_t index) {
            return static_cast<int>(index) + 1 == otherNumber;
        });
        if (!madeWith) {
            throw CheckError(plan.title + ": " + lessons + " says to keep change " +
                             std::to_string(otherNumber) + ", which " + table +
                             " does not make with it");
        }
    }

    // One answer a step; the lesson quotes what each edit makes, and the words
    // of each compiler that the table checks.
    if (plan.answers.size() != change.steps.size()) {
        throw CheckError(plan.title + ": " + lessons + " has " +
                         std::to_string(plan.answers.size()) +
                         " answer(s), folds \"What happens\", and " + table + " " +
                         std::to_string(change.steps.size()) + " step(s): one answer a step");
    }
    for (auto const& step : change.steps) {
        for (auto const& edit : step.edits) {
            for (auto const& text : edit.quoted) {
                if (auto const line = firstUnquoted(*item, text)) {
                    throw CheckError(plan.title + ": " + lessons + " does not quote `" + *line +
                                     "`, which " + table + " has it make");
                }
            }
        }
        for (auto const* words : {step.fails ? &*step.fails : nullptr, &step.warns}) {
            if (words == nullptr) {
                continue;
            }
            for (auto const& [compiler, quoted] : *words) {
                for (auto const& word : quoted) {
                    if (!mentions(*item, word)) {
                        throw CheckError(plan.title + ": " + lessons + " does not quote \"" + word +
                                         "\", which " + table + " checks that " + compiler +
                                         " writes");
                    }
                }
            }
        }
    }

    // src/ as the lesson starts, or holding this change's first steps and
    // the changes that it is made with, as the lesson words them: a learner's
    // change. Which it holds, the build's copy of src/ as it starts tells.
    Texts base = texts.sources;
    std::vector<std::string> heldEdited;
    std::vector<std::string> const differ = notAsItStarts(texts.sources, texts.start);
    if (!differ.empty()) {
        std::string const named = joined(differ, ", ");
        std::string const undo = undoYourChanges;
        if (place.startOnly) {
            plan.problem = "src/ is not as the lesson starts, in " + named +
                           ", and the checker's own changes are made on it as it starts; to run "
                           "this test, " +
                           undo;
            plan.skip = true;
            return plan;
        }
        if (!texts.startCopy || !notAsItStarts(*texts.startCopy, texts.start).empty()) {
            plan.problem = "src/ is not as the lesson starts, in " + named +
                           ", and this build has not seen src/ as it starts, to tell whether "
                           "it holds this change: " +
                           undo + ", then make the change again";
            return plan;
        }
        // The lesson's words after each step, which judge src/ by what it does
        // where it holds none of them.
        std::vector<Texts> worded;
        for (std::size_t k = 0; k <= change.steps.size(); ++k) {
            std::vector<std::string> edited;
            Texts made = madeUpTo(texts, with, change, k, plan.title, edited);
            worded.push_back(made);
            if (sameLayoutFree(made, texts.sources)) {
                plan.held = static_cast<int>(k);
                heldEdited = edited;
                // The copies take the lesson's blank lines, so that a build that
                // stops at src/ leaves them as they should be.
                base = made;
                break;
            }
        }
        // A step with neither edits nor options of its own, as that of a change
        // that is only the changes it is made with, is held with those before.
        while (plan.held && static_cast<std::size_t>(*plan.held) < change.steps.size()) {
            Step const& next = change.steps[static_cast<std::size_t>(*plan.held)];
            if (!next.edits.empty() || next.flags) {
                break;
            }
            ++*plan.held;
        }
        if (!plan.held) {
            judgeByWhatItDoes(plan, texts, worded, place, build, with);
            return plan;
        }
    }

    std::string const key = keyOf(build.compiler);
    std::string const folderName = changeFolderName(place, number, change.name);
    for (std::size_t s = 0; s < change.steps.size(); ++s) {
        StepPlan step;
        step.number = static_cast<int>(s) + 1;
        step.step = change.steps[s];
        step.folder = copyFolder(build, place, number, change.name, step.number);
        std::string const atStep = plan.title + ", step " + std::to_string(step.number) + " of " +
                                   std::to_string(change.steps.size());
        // Options for this step alone; where they are only for other
        // compilers, so is the step.
        if (step.step.flags) {
            auto const flags = step.step.flags->find(key);
            if (flags == step.step.flags->end()) {
                step.skipped = "its options are for another compiler than this build's, " +
                               nameOf(build.compiler, build.compilerId);
                plan.steps.push_back(step);
                continue;
            }
            step.flags = flags->second;
        }
        step.texts = base;
        if (!plan.held) {
            for (std::size_t index : with) {
                makeSteps(step.texts, texts.table[index], 0, texts.table[index].steps.size(),
                          step.edited, plan.title);
            }
            makeSteps(step.texts, change, 0, s, step.edited, plan.title);
        } else if (step.number < *plan.held) {
            step.skipped = "src/ holds a later step";
            plan.steps.push_back(step);
            continue;
        } else {
            step.edited = heldEdited;
            if (s >= static_cast<std::size_t>(*plan.held)) {
                makeSteps(step.texts, change, static_cast<std::size_t>(*plan.held), s, step.edited,
                          plan.title);
            }
        }

        // The sources to compile: those that are edited or include, directly
        // or not, a header that is. For the others, the build's own objects.
        for (auto const& [file, text] : step.texts) {
            std::string const name = file.substr(4);
            if (!isSource(name)) {
                continue;
            }
            auto const depends = includedBy(step.texts, name);
            bool const touched = std::any_of(depends.begin(), depends.end(), [&](auto const& d) {
                return std::find(step.edited.begin(), step.edited.end(), d) != step.edited.end();
            });
            if (touched) {
                step.sources.push_back(file);
                continue;
            }
            std::optional<fs::path> object;
            for (auto const& candidate : build.objects) {
                std::string const candidateName = utf8(candidate.filename());
                if (candidateName.substr(0, candidateName.find('.')) + ".cpp" == name) {
                    object = candidate;
                }
            }
            if (!object) {
                throw CheckError(atStep + ": the build has no object of src/" + name);
            }
            step.objects.push_back(*object);
            step.objectSources.push_back(name);
            step.linked.push_back(step.folder / "objects" / object->filename());
        }

        // Whether the test reads what the compiler says: that the step does not
        // compile, a warning, or that there is none.
        bool const quiet =
            std::find(step.step.quiet.begin(), step.step.quiet.end(), key) != step.step.quiet.end();
        auto const warned = step.step.warns.find(key);
        step.afresh = quiet || step.step.fails.has_value() ||
                      (build.compiler != Compiler::Other && warned != step.step.warns.end() &&
                       !warned->second.empty());

        step.target = identifier("copy-" + folderName + "-" + std::to_string(step.number));
        std::vector<std::string> objects;
        for (auto const& object : step.objects) {
            objects.push_back(utf8(object));
        }
        step.description = "set(target " + step.target + ")\n" + "set(afresh " +
                           (step.afresh ? "TRUE" : "FALSE") + ")\n" +
                           bracketed("sources", step.sources) + bracketed("objects", objects) +
                           bracketed("flags", step.flags);
        plan.steps.push_back(step);
    }
    return plan;
}

void writeCopy(StepPlan const& step) {
    fs::path const src = step.folder / "src";
    for (auto const& [file, text] : step.texts) {
        writeIfChanged(step.folder / pathFrom(file), text);
    }
    for (auto const& name : fileNames(src)) {
        if (step.texts.count("src/" + name) == 0) {
            fs::remove(src / pathFrom(name));
        }
    }
    writeIfChanged(step.folder / "copy.cmake", step.description);
}

void writeCopies(ChangePlan const& plan) {
    for (auto const& step : plan.steps) {
        if (step.skipped.empty()) {
            writeCopy(step);
        }
    }
}

CopiesState copiesStateOf(std::optional<std::string> const& record, std::string const& log) {
    if (!record) {
        return {"the copies have not been built", ""};
    }
    Settings const state = Settings::parse(*record);
    std::string const stage = state.get("stage");
    std::string const result = state.get("result");
    std::string const limit = state.get("timeout");
    bool const timedOut = result.find("timeout") != std::string::npos;
    if (stage == "configure" && timedOut) {
        return {"configuring the changed copies did not finish within " + limit +
                    " s and was stopped",
                log};
    }
    if (stage == "configure" && result != "0") {
        return {"the changed copies could not be configured", log};
    }
    if (timedOut) {
        return {"building the changed copies did not finish within " + limit + " s and was stopped",
                log};
    }
    if (log.find("Configuring incomplete, errors occurred") != std::string::npos) {
        return {"the changed copies could not be configured again", log};
    }
    return {"", ""};
}

CopiesState readCopiesState(fs::path const& copies) {
    return copiesStateOf(readTextIfThere(copies / "copies-state"),
                         readTextIfThere(copies / "copies.log").value_or(""));
}

bool asNewAs(fs::path const& a, fs::path const& b) {
    auto const timeOfA = writtenAt(a);
    auto const timeOfB = writtenAt(b);
    return !timeOfA || !timeOfB || !(*timeOfA < *timeOfB);
}

std::string staleObject(fs::path const& object, std::string const& file, Texts const& sources,
                        fs::path const& sourcesFolder, fs::path const& buildFolder) {
    std::string const build = "`cmake --build " + utf8(buildFolder) + "`";
    if (!writtenAt(object)) {
        return "the build has not made its object of src/" + file + ": build (" + build +
               "), then test";
    }
    for (auto const& depend : includedBy(sources, file)) {
        if (!asNewAs(object, sourcesFolder / pathFrom(depend))) {
            return "src/" + depend + " is newer than the build's object of src/" + file +
                   ": build again (" + build + "), then test";
        }
    }
    return {};
}

bool isAsMade(StepPlan const& step) {
    for (auto const& [file, text] : step.texts) {
        fs::path const copied = step.folder / pathFrom(file);
        if (!writtenAt(copied) || readBytes(copied) != text) {
            return false;
        }
    }
    fs::path const description = step.folder / "copy.cmake";
    return writtenAt(description) && readBytes(description) == step.description;
}

bool programIsBuilt(StepPlan const& step, fs::path const& program) {
    // The copies' launcher leaves an empty program where an object did not
    // compile (run-logged.cmake).
    std::error_code error;
    if (!writtenAt(program) || fs::file_size(program, error) == 0 || error) {
        return false;
    }
    for (auto const& source : step.sources) {
        if (!asNewAs(program, step.folder / pathFrom(source))) {
            return false;
        }
    }
    for (auto const& object : step.linked) {
        if (!asNewAs(program, object)) {
            return false;
        }
    }
    return true;
}

CompilerWords readCompilerWords(StepPlan const& step, bool visualStudio,
                                std::string const& buildAgain) {
    CompilerWords words;
    if (visualStudio) {
        words.log = readTextIfThere(step.folder / "build.log").value_or("");
        return words;
    }
    // The copies' build runs after the build's own targets, and not at all
    // where they stop at an error; where it has run since the build made an
    // object anew, the copy's copy of it holds what the build's does.
    for (std::size_t i = 0; i < step.objects.size(); ++i) {
        bool const copied = writtenAt(step.linked[i]) && writtenAt(step.objects[i]) &&
                            readBytes(step.linked[i]) == readBytes(step.objects[i]);
        if (!copied) {
            words.fault = "the copies' build has not run on the changed copy in " +
                          utf8(step.folder) + " since the build made " + utf8(step.objects[i]) +
                          " anew. The build builds src/ first, and stops before the copies "
                          "where src/ does not compile: then undo your change there, build, "
                          "make the change again, build, then test. Where src/ compiles, " +
                          buildAgain;
            return words;
        }
    }
    fs::path const logs = step.folder / "logs";
    std::vector<fs::path> sourceLogs;
    for (auto const& source : step.sources) {
        fs::path const log = logs / (fileName(source) + ".log");
        if (!writtenAt(log) || !asNewAs(log, step.folder / pathFrom(source))) {
            words.fault = "the copies' build has not compiled " + source +
                          " of the changed copy in " + utf8(step.folder) +
                          " since it was made: " + buildAgain;
            return words;
        }
        words.log += readText(log);
        sourceLogs.push_back(log);
    }
    fs::path const link = logs / "link.log";
    bool const linkedAfter =
        writtenAt(link) && std::all_of(sourceLogs.begin(), sourceLogs.end(),
                                       [&](auto const& log) { return asNewAs(link, log); });
    if (linkedAfter) {
        words.log += readText(link);
    }
    return words;
}

std::vector<std::string> judgeBuild(Step const& step, Compiler compiler, bool built,
                                    std::string const& log) {
    std::vector<std::string> faults;
    bool const builds = !step.fails;
    if (builds && !built) {
        faults.push_back("the lesson predicts that this compiles; it did not");
    } else if (!builds && built) {
        faults.push_back("the lesson predicts that this does not compile; it compiled");
    }
    std::string const key = keyOf(compiler);
    for (auto const* member : {step.fails ? &*step.fails : nullptr, &step.warns}) {
        if (member == nullptr) {
            continue;
        }
        auto const words = member->find(key);
        if (words == member->end()) {
            continue;
        }
        for (auto const& word : words->second) {
            if (!writes(log, word)) {
                faults.push_back("the build did not write \"" + word +
                                 "\", which the lesson quotes of " + nameOf(compiler));
            }
        }
    }
    bool const quiet = std::find(step.quiet.begin(), step.quiet.end(), key) != step.quiet.end();
    if (quiet && warnsOfCode(log)) {
        faults.push_back("the build warned, and the lesson predicts that " + nameOf(compiler) +
                         " does not");
    }
    return faults;
}

} // namespace check
