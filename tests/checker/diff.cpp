#include "diff.h"

#include <algorithm>
#include <map>
#include <set>

namespace check {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The text with each run of blanks one blank, none at either end.
std::string blanksAsOne(std::string_view text) {
    std::string made;
    for (char c : text) {
        if (!isBlank(c)) {
            made += c;
        } else if (!made.empty() && made.back() != ' ') {
            made += ' ';
        }
    }
    if (!made.empty() && made.back() == ' ') {
        made.pop_back();
    }
    return made;
}

// The length of the longest run of items that both hold in the same order.
template <typename Item>
std::size_t commonLength(std::vector<Item> const& a, std::vector<Item> const& b) {
    std::vector<std::size_t> row(b.size() + 1, 0);
    for (auto const& item : a) {
        std::size_t diagonal = 0;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t const above = row[j];
            row[j] = item == b[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A line of a file that the diff compares, and its number in the file.
struct Line {
    std::string text;
    std::size_t number = 0;
};

// The file's lines that count: not blank, without the blanks at their end.
std::vector<Line> countedLines(std::string const& text) {
    std::vector<Line> lines;
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        ++number;
        std::string line = text.substr(at, end - at);
        while (!line.empty() && isBlank(line.back())) {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back({line, number});
        }
        at = end + 1;
    }
    return lines;
}

// One line of a diff: ' ' the same in both, '-' the lesson's alone, '+' src/'s.
struct DiffLine {
    char kind;
    Line line;
};

std::vector<DiffLine> diffOf(std::vector<Line> const& lesson, std::vector<Line> const& own) {
    std::size_t const n = lesson.size();
    std::size_t const m = own.size();
    // common[i][j]: the longest common run of lesson[i..] and own[j..].
    std::vector<std::vector<std::size_t>> common(n + 1, std::vector<std::size_t>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            common[i][j] = lesson[i].text == own[j].text
                               ? common[i + 1][j + 1] + 1
                               : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    std::vector<DiffLine> lines;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && lesson[i].text == own[j].text) {
            lines.push_back({' ', own[j]});
            ++i;
            ++j;
        } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
            lines.push_back({'-', lesson[i]});
            ++i;
        } else {
            lines.push_back({'+', own[j]});
            ++j;
        }
    }
    return lines;
}

// The diff's changed lines, each run of them with a line of what is the
// same on either side, under the number in src/ of the run's first line.
std::string hunksOf(std::string const& file, std::vector<DiffLine> const& lines) {
    std::size_t const context = 1;
    std::vector<bool> shown(lines.size(), false);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].kind != ' ') {
            std::size_t const from = k >= context ? k - context : 0;
            std::size_t const to = std::min(k + context + 1, lines.size());
            std::fill(shown.begin() + static_cast<long>(from),
                      shown.begin() + static_cast<long>(to), true);
        }
    }
    std::string text;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (!shown[at]) {
            continue;
        }
        std::size_t end = at;
        while (end < lines.size() && shown[end]) {
            ++end;
        }
        auto const numbered = std::find_if(lines.begin() + static_cast<long>(at),
                                           lines.begin() + static_cast<long>(end),
                                           [](DiffLine const& line) { return line.kind != '-'; });
        text += file +
                (numbered != lines.begin() + static_cast<long>(end)
                     ? ", from line " + std::to_string(numbered->line.number)
                     : ", at its end") +
                ":\n";
        for (std::size_t k = at; k < end; ++k) {
            text += std::string("  ") + lines[k].kind + " " + lines[k].line.text + "\n";
        }
        at = end;
    }
    return text;
}

// An edit that makes one text from another: the run of the first's counted
// lines that it replaces, [from, to), empty where it only adds, and the words
// of the lines that it adds that those it replaces lack.
struct Hunk {
    std::size_t from = 0;
    std::size_t to = 0;
    std::set<std::string> words;
};

std::vector<Hunk> hunksFrom(std::string const& start, std::string const& made);

} // namespace

std::vector<std::string> tokensOf(std::string_view code) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (at < code.size()) {
        char const c = code[at];
        if (isBlank(c)) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        if (code.compare(at, 2, "//") == 0) {
            end = std::min(code.find('\n', at), code.size());
            tokens.push_back(blanksAsOne(code.substr(at, end - at)));
        } else if (code.compare(at, 2, "/*") == 0) {
            std::size_t const close = code.find("*/", at + 2);
            end = close == std::string_view::npos ? code.size() : close + 2;
            tokens.push_back(blanksAsOne(code.substr(at, end - at)));
        } else if (c == '"' || c == '\'') {
            while (end < code.size() && code[end] != c && code[end] != '\n') {
                end += code[end] == '\\' ? std::size_t{2} : std::size_t{1};
            }
            end = std::min(end + 1, code.size());
            tokens.emplace_back(code.substr(at, end - at));
        } else if (isWordChar(c)) {
            while (end < code.size() && isWordChar(code[end])) {
                ++end;
            }
            tokens.emplace_back(code.substr(at, end - at));
        } else {
            tokens.emplace_back(1, c);
        }
        at = end;
    }
    return tokens;
}

std::size_t tokenDistance(Texts const& a, Texts const& b) {
    std::set<std::string> files;
    for (auto const* texts : {&a, &b}) {
        for (auto const& [file, text] : *texts) {
            files.insert(file);
        }
    }
    std::size_t distance = 0;
    for (auto const& file : files) {
        auto const inA = a.find(file);
        auto const inB = b.find(file);
        std::vector<std::string> tokensOfA =
            inA == a.end() ? std::vector<std::string>{} : tokensOf(inA->second);
        std::vector<std::string> tokensOfB =
            inB == b.end() ? std::vector<std::string>{} : tokensOf(inB->second);
        // What both begin and end with takes no diff.
        std::size_t front = 0;
        while (front < tokensOfA.size() && front < tokensOfB.size() &&
               tokensOfA[front] == tokensOfB[front]) {
            ++front;
        }
        std::size_t back = 0;
        while (back < tokensOfA.size() - front && back < tokensOfB.size() - front &&
               tokensOfA[tokensOfA.size() - 1 - back] == tokensOfB[tokensOfB.size() - 1 - back]) {
            ++back;
        }
        std::vector<std::string> const middleOfA(tokensOfA.begin() + static_cast<long>(front),
                                                 tokensOfA.end() - static_cast<long>(back));
        std::vector<std::string> const middleOfB(tokensOfB.begin() + static_cast<long>(front),
                                                 tokensOfB.end() - static_cast<long>(back));
        distance += middleOfA.size() + middleOfB.size() - 2 * commonLength(middleOfA, middleOfB);
    }
    return distance;
}

std::size_t tokensApart(Texts const& a, Texts const& b) {
    std::map<std::string, long> counts; // a's count less b's, by file and token
    for (auto const& [file, text] : a) {
        for (auto const& token : tokensOf(text)) {
            ++counts[file + '\n' + token];
        }
    }
    for (auto const& [file, text] : b) {
        for (auto const& token : tokensOf(text)) {
            --counts[file + '\n' + token];
        }
    }
    std::size_t apart = 0;
    for (auto const& [key, count] : counts) {
        apart += static_cast<std::size_t>(count < 0 ? -count : count);
    }
    return apart;
}

std::vector<std::string> filesThatDiffer(Texts const& lesson, Texts const& own) {
    std::vector<std::string> files;
    for (auto const& [file, text] : own) {
        auto const words = lesson.find(file);
        if (words == lesson.end() || layoutFree(words->second) != layoutFree(text)) {
            files.push_back(file);
        }
    }
    for (auto const& [file, text] : lesson) {
        if (own.count(file) == 0) {
            files.push_back(file);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string linesDiff(Texts const& lesson, Texts const& own) {
    std::string text;
    for (auto const& file : filesThatDiffer(lesson, own)) {
        auto const words = lesson.find(file);
        auto const held = own.find(file);
        if (words == lesson.end()) {
            text += file + ": src/ has it, and the lesson's change has no such file\n";
        } else if (held == own.end()) {
            text += file + ": the lesson's change has it, and src/ does not\n";
        } else {
            text += hunksOf(file, diffOf(countedLines(words->second), countedLines(held->second)));
        }
    }
    return text;
}

namespace {

bool isComment(std::string const& token) {
    return token.compare(0, 2, "//") == 0 || token.compare(0, 2, "/*") == 0;
}

std::vector<Hunk> hunksFrom(std::string const& start, std::string const& made) {
    std::vector<DiffLine> const lines = diffOf(countedLines(start), countedLines(made));
    std::vector<Hunk> hunks;
    std::size_t at = 0; // the next of start's counted lines
    for (std::size_t k = 0; k < lines.size();) {
        if (lines[k].kind == ' ') {
            ++at;
            ++k;
            continue;
        }
        Hunk hunk;
        hunk.from = at;
        std::vector<std::string> gone;
        std::vector<std::string> added;
        for (; k < lines.size() && lines[k].kind != ' '; ++k) {
            std::vector<std::string>& side = lines[k].kind == '-' ? gone : added;
            for (auto& token : tokensOf(lines[k].line.text)) {
                if (!isComment(token)) {
                    side.push_back(std::move(token));
                }
            }
            if (lines[k].kind == '-') {
                ++at;
            }
        }
        hunk.to = at;
        if (gone == added) {
            continue; // comments and layout only
        }
        for (auto const& word : added) {
            if (isWordChar(word[0]) && std::find(gone.begin(), gone.end(), word) == gone.end()) {
                hunk.words.insert(word);
            }
        }
        hunks.push_back(std::move(hunk));
    }
    return hunks;
}

} // namespace

bool editsMeet(Texts const& start, Texts const& a, Texts const& b) {
    std::set<std::string> files;
    for (auto const* texts : {&start, &a, &b}) {
        for (auto const& [file, text] : *texts) {
            files.insert(file);
        }
    }
    auto textOf = [](Texts const& texts, std::string const& file) {
        auto const found = texts.find(file);
        return found == texts.end() ? std::string() : found->second;
    };
    for (auto const& file : files) {
        std::string const from = textOf(start, file);
        std::vector<Hunk> const ofA = hunksFrom(from, textOf(a, file));
        std::vector<Hunk> const ofB = hunksFrom(from, textOf(b, file));
        for (auto const& x : ofA) {
            for (auto const& y : ofB) {
                if (x.from <= y.to && y.from <= x.to) {
                    return true;
                }
                for (auto const& word : x.words) {
                    if (y.words.count(word) != 0) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

} // namespace check
