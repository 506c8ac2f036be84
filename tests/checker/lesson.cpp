#include "lesson.h"

#include <algorithm>

#include "files.h"

namespace check {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The item's lines as one line: each line end and the indentation after it
// as one blank.
std::string asOneLine(std::string_view item) {
    std::string line;
    for (std::size_t i = 0; i < item.size(); ++i) {
        if (item[i] != '\n') {
            line += item[i];
            continue;
        }
        line += ' ';
        while (i + 1 < item.size() && item[i + 1] == ' ') {
            ++i;
        }
    }
    return line;
}

// The item's lines without their indentation, as the lines of a code block
// stand in the source; with a line end before and after each.
std::string unindented(std::string_view item) {
    std::string text;
    std::string const withEnd = std::string(item) + "\n";
    for (std::size_t i = 0; i < withEnd.size(); ++i) {
        text += withEnd[i];
        if (withEnd[i] == '\n') {
            while (i + 1 < withEnd.size() && withEnd[i + 1] == ' ') {
                ++i;
            }
        }
    }
    return text;
}

std::string strip(std::string_view text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t')) {
        ++start;
    }
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
        --end;
    }
    return std::string(text.substr(start, end - start));
}

} // namespace

std::vector<std::filesystem::path> lessonFiles(std::filesystem::path const& readme) {
    std::string const text = readText(readme);
    // The targets of the links, "(lesson/", a chapter's number and ".md)";
    // a link to a part of a chapter (#) is not a chapter's.
    std::string_view const start = "(lesson/";
    std::vector<std::filesystem::path> files;
    for (std::size_t at = text.find(start); at != std::string::npos;
         at = text.find(start, at + 1)) {
        std::size_t const name = at + 1;
        std::size_t const end = text.find_first_of(")#", name);
        if (end == std::string::npos || text[end] != ')' || !isDigit(text[name + 7]) ||
            text.compare(end - 3, 3, ".md") != 0) {
            continue;
        }
        std::filesystem::path const chapter =
            readme.parent_path() / pathFrom(text.substr(name, end - name));
        if (std::find(files.begin(), files.end(), chapter) == files.end()) {
            files.push_back(chapter);
        }
    }
    if (files.empty()) {
        files.push_back(readme);
    }
    return files;
}

std::string readLesson(std::filesystem::path const& readme) {
    std::string lesson;
    for (auto const& file : lessonFiles(readme)) {
        lesson += "\n" + readText(file);
    }
    return lesson;
}

int changeCount(std::string_view lesson) {
    int count = 0;
    for (std::size_t at = lesson.find('\n'); at != std::string_view::npos;
         at = lesson.find('\n', at + 1)) {
        std::size_t end = at + 1;
        while (end < lesson.size() && isDigit(lesson[end])) {
            ++end;
        }
        if (end > at + 1 && lesson.substr(end, 2) == ". ") {
            ++count;
        }
    }
    return count;
}

std::optional<std::string> changeItem(std::string_view lesson, int number) {
    std::string const start = "\n" + std::to_string(number) + ". ";
    std::size_t const at = lesson.find(start);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    // Its first line, then each line that is indented, with the blank lines
    // before it; a line that is neither ends the item.
    std::size_t end = lesson.find('\n', at + 1);
    if (end == std::string_view::npos) {
        return std::string(lesson.substr(at));
    }
    std::size_t next = end;
    while (next < lesson.size()) {
        std::size_t line = next + 1;
        while (line < lesson.size() && lesson[line] == '\n') {
            ++line;
        }
        // Blank lines of blanks alone count as blank too.
        std::size_t first = line;
        while (first < lesson.size() && lesson[first] == ' ') {
            ++first;
        }
        if (first < lesson.size() && lesson[first] == '\n') {
            next = first;
            continue;
        }
        if (first == line || first >= lesson.size()) {
            break;
        }
        std::size_t const lineEnd = lesson.find('\n', line);
        end = lineEnd == std::string_view::npos ? lesson.size() : lineEnd;
        next = end;
    }
    return std::string(lesson.substr(at, end - at));
}

std::vector<std::string> answersOf(std::string_view item, int number) {
    std::string_view const summary = "<summary>What happens</summary>";
    std::vector<std::string> answers;
    std::size_t at = item.find(summary);
    while (at != std::string_view::npos) {
        std::size_t position = at + summary.size();
        int depth = 1;
        while (depth > 0) {
            std::size_t const open = item.find("<details>", position);
            std::size_t const close = item.find("</details>", position);
            if (close == std::string_view::npos) {
                throw LessonError("the lesson's answer " + std::to_string(answers.size() + 1) +
                                  " to change " + std::to_string(number) +
                                  " has no </details> to close it");
            }
            if (open < close) {
                position = open + 9;
                ++depth;
            } else {
                position = close + 10;
                --depth;
            }
        }
        answers.emplace_back(item.substr(at + summary.size(), position - at - summary.size()));
        at = item.find(summary, position);
    }
    return answers;
}

std::vector<std::string> runShown(std::string_view answer) {
    std::size_t const at = answer.find("```text\n");
    if (at == std::string_view::npos) {
        throw LessonError("the lesson's answer shows no lines of the changed program, in a "
                          "text block, and changes.json has the change build");
    }
    // The block's indentation is that of its opening line.
    std::size_t const lineStart =
        answer.rfind('\n', at) == std::string_view::npos ? 0 : answer.rfind('\n', at) + 1;
    std::string const indent(answer.substr(lineStart, at - lineStart));
    std::size_t const begin = at + 8;
    std::size_t const close = answer.find("\n" + indent + "```", begin - 1);
    if (close == std::string_view::npos) {
        throw LessonError("the lesson's answer opens a text block that does not close");
    }
    std::vector<std::string> lines;
    std::size_t position = begin;
    while (position <= close) {
        std::size_t end = answer.find('\n', position);
        std::string_view line = answer.substr(position, end - position);
        if (line.substr(0, indent.size()) == indent) {
            line.remove_prefix(indent.size());
        }
        lines.emplace_back(line);
        position = end + 1;
    }
    return lines;
}

bool quotesLine(std::string_view item, std::string_view line) {
    std::string const stripped = strip(line);
    return asOneLine(item).find("`" + stripped + "`") != std::string::npos ||
           unindented(item).find("\n" + stripped + "\n") != std::string::npos;
}

std::optional<std::string> firstUnquoted(std::string_view item, std::string_view text) {
    std::size_t position = 0;
    while (position <= text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string const line = strip(text.substr(position, end - position));
        if (!line.empty() && !quotesLine(item, line)) {
            return line;
        }
        position = end + 1;
    }
    return std::nullopt;
}

bool mentions(std::string_view item, std::string_view words) {
    return asOneLine(item).find(words) != std::string::npos;
}

std::vector<int> keptChanges(std::string_view item) {
    // "Keep change", "Make changes", then numbers after ", " or " and ".
    std::string const line = asOneLine(item);
    std::vector<int> kept;
    auto number = [&](std::size_t& at) {
        std::size_t end = at;
        while (end < line.size() && isDigit(line[end])) {
            ++end;
        }
        if (end == at) {
            return false;
        }
        kept.push_back(std::stoi(line.substr(at, end - at)));
        at = end;
        return true;
    };
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line.compare(at, 11, "Keep change") != 0 && line.compare(at, 11, "Make change") != 0) {
            continue;
        }
        std::size_t next = at + 11;
        if (next < line.size() && line[next] == 's') {
            ++next;
        }
        if (next >= line.size() || line[next] != ' ') {
            continue;
        }
        ++next;
        if (!number(next)) {
            continue;
        }
        while (true) {
            std::size_t after = next;
            if (line.compare(after, 2, ", ") == 0) {
                after += 2;
            } else if (line.compare(after, 5, " and ") == 0) {
                after += 5;
            } else {
                break;
            }
            if (!number(after)) {
                break;
            }
            next = after;
        }
        at = next - 1;
    }
    return kept;
}

} // namespace check
