#include "table.h"

#include "json.h"

namespace check {

namespace {

// A member that is a string, or an array of lines.
std::string textOf(Json const& value) {
    if (value.isString()) {
        return value.asString();
    }
    std::string text;
    auto const& lines = value.asArray();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i > 0 ? "\n" : "") + lines[i].asString();
    }
    return text;
}

std::vector<std::string> strings(Json const& array) {
    std::vector<std::string> texts;
    for (auto const& item : array.asArray()) {
        texts.push_back(item.asString());
    }
    return texts;
}

ByCompiler byCompiler(Json const& object) {
    ByCompiler texts;
    for (auto const& [compiler, words] : object.asObject()) {
        texts[compiler] = strings(words);
    }
    return texts;
}

Edit editOf(Json const& json) {
    Edit edit;
    Json const* in = json.find("in");
    if (in == nullptr) {
        throw TableError("an edit names no file with \"in\"");
    }
    edit.file = in->asString();
    edit.quoted.push_back(edit.file);
    struct Found {
        char const* member;
        Edit::Kind kind;
    };
    for (Found const found :
         {Found{"replace", Edit::Kind::Replace}, Found{"after", Edit::Kind::After},
          Found{"before", Edit::Kind::Before}, Found{"delete", Edit::Kind::Delete}}) {
        if (Json const* text = json.find(found.member)) {
            if (edit.kind != Edit::Kind::Top) {
                throw TableError("an edit of " + edit.file +
                                 " has more than one of replace, "
                                 "after, before and delete");
            }
            edit.kind = found.kind;
            edit.text = textOf(*text);
            edit.quoted.push_back(edit.text);
        }
    }
    char const* const linesMember = edit.kind == Edit::Kind::Replace ? "by" : "add";
    if (edit.kind != Edit::Kind::Delete) {
        Json const* lines = json.find(linesMember);
        if (lines == nullptr) {
            throw TableError("an edit of " + edit.file + " has no \"" + linesMember + "\"");
        }
        edit.lines = textOf(*lines);
        edit.quoted.push_back(edit.lines);
    }
    return edit;
}

Step stepOf(Json const& json) {
    Step step;
    if (Json const* edits = json.find("edits")) {
        for (auto const& edit : edits->asArray()) {
            step.edits.push_back(editOf(edit));
        }
    }
    if (Json const* flags = json.find("flags")) {
        step.flags = byCompiler(*flags);
    }
    if (Json const* fails = json.find("fails")) {
        step.fails = byCompiler(*fails);
    }
    if (Json const* warns = json.find("warns")) {
        step.warns = byCompiler(*warns);
    }
    if (Json const* quiet = json.find("quiet")) {
        step.quiet = strings(*quiet);
    }
    return step;
}

} // namespace

std::vector<Change> readTable(std::string const& text) {
    Json table;
    try {
        table = parseJson(text);
    } catch (JsonError const& error) {
        throw TableError(std::string("it is not JSON: ") + error.what());
    }
    std::vector<Change> changes;
    Json const* entries = table.find("changes");
    if (entries == nullptr) {
        throw TableError("it has no \"changes\"");
    }
    for (auto const& entry : entries->asArray()) {
        Change change;
        Json const* name = entry.find("name");
        if (name == nullptr) {
            throw TableError("change " + std::to_string(changes.size() + 1) + " has no name");
        }
        change.name = name->asString();
        try {
            if (Json const* with = entry.find("with")) {
                change.with = strings(*with);
            }
            if (Json const* steps = entry.find("steps")) {
                for (auto const& step : steps->asArray()) {
                    change.steps.push_back(stepOf(step));
                }
            }
        } catch (JsonError const& error) {
            throw TableError("change " + std::to_string(changes.size() + 1) + " (" + change.name +
                             "): " + error.what());
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

} // namespace check
