#include "edit.h"

namespace check {

namespace {

// Where the line that holds position at starts, where the next starts, and
// the blanks that the line starts with, up to at.
struct Line {
    std::size_t start;
    std::size_t end;
    std::string indent;
};

Line lineAround(std::string const& text, std::size_t at) {
    Line line;
    std::size_t const newline = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    line.start = newline == std::string::npos ? 0 : newline + 1;
    std::size_t const next = text.find('\n', at);
    line.end = next == std::string::npos ? text.size() : next + 1;
    std::size_t blanks = line.start;
    while (blanks < at && (text[blanks] == ' ' || text[blanks] == '\t')) {
        ++blanks;
    }
    line.indent = text.substr(line.start, blanks - line.start);
    return line;
}

// The lines, each but the first and the empty ones after the indentation.
std::string indented(std::string const& lines, std::string const& indent) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (lines[i] == '\n' && i + 1 < lines.size() && lines[i + 1] != '\n') {
            text += indent;
        }
    }
    return text;
}

bool isComment(std::string const& line) {
    std::size_t const first = line.find_first_not_of(" \t");
    return first != std::string::npos && line.compare(first, 2, "//") == 0;
}

} // namespace

void makeEdit(Texts& texts, Edit const& edit, std::string const& change) {
    auto found = texts.find(edit.file);
    if (found == texts.end()) {
        throw EditError(change + " edits " + edit.file +
                        ", which is not there: the change no longer fits the code");
    }
    std::string& text = found->second;
    if (edit.kind == Edit::Kind::Top) {
        text = edit.lines + "\n" + text;
        return;
    }
    std::size_t const at = text.find(edit.text);
    if (at == std::string::npos ||
        text.find(edit.text, at + edit.text.size()) != std::string::npos) {
        throw EditError(edit.file + " does not hold `" + edit.text + "` just once, as " + change +
                        " has it: the change no longer fits the code");
    }
    Line const line = lineAround(text, at);
    switch (edit.kind) {
    case Edit::Kind::Replace:
        text.replace(at, edit.text.size(), indented(edit.lines, line.indent));
        return;
    case Edit::Kind::After:
        text.insert(line.end, line.indent + indented(edit.lines, line.indent) + "\n");
        return;
    case Edit::Kind::Before:
        text.insert(line.start, line.indent + indented(edit.lines, line.indent) + "\n");
        return;
    case Edit::Kind::Delete:
        break;
    case Edit::Kind::Top:
        return;
    }
    // A line that opens a block takes the block with it, up to the line that
    // closes it at the same indentation, and a comment right above it goes too.
    std::size_t end = line.end;
    std::string const opened = text.substr(line.start, line.end - line.start);
    if (opened.size() >= 2 && opened.compare(opened.size() - 2, 2, "{\n") == 0) {
        std::string const closing = "\n" + line.indent + "}\n";
        std::size_t const close = text.find(closing, line.end - 1);
        if (close == std::string::npos) {
            throw EditError("in " + edit.file + ", the block that `" + edit.text +
                            "` opens does not close on a line of its own");
        }
        end = close + closing.size();
    }
    std::size_t start = line.start;
    while (start > 0) {
        Line const above = lineAround(text, start - 1);
        if (!isComment(text.substr(above.start, above.end - above.start))) {
            break;
        }
        start = above.start;
    }
    text.erase(start, end - start);
}

std::string layoutFree(std::string const& text) {
    std::string result;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        bool const ended = end != std::string::npos;
        if (!ended) {
            end = text.size();
        }
        std::string line = text.substr(position, end - position);
        std::size_t const last = line.find_last_not_of(" \t");
        line.erase(last == std::string::npos ? 0 : last + 1);
        if (!line.empty()) {
            result += line;
            if (ended) {
                result += "\n";
            }
        }
        position = end + 1;
    }
    return result;
}

} // namespace check
