#include "output.h"

#include <algorithm>
#include <map>

namespace check {

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The length of the address form that starts at text[at], "0x" and its
// digits, or 0 where none starts there.
std::size_t addressLength(std::string_view text, std::size_t at) {
    if (text.substr(at, 2) != "0x") {
        return 0;
    }
    std::size_t end = at + 2;
    while (end < text.size() && isHexDigit(text[end])) {
        ++end;
    }
    return end > at + 2 ? end - at : 0;
}

std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

} // namespace

std::string printable(std::string_view text) {
    std::string shown;
    for (char c : text) {
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else {
            shown += c;
        }
    }
    return shown;
}

bool isAddress(std::string_view text) {
    return addressLength(text, 0) == text.size() && text.size() > 2 && text[2] != '0';
}

Expected expectedFrom(std::vector<std::string> const& lines) {
    Expected expected;
    for (auto const& line : lines) {
        ExpectedLine item;
        item.shown = line;
        if (line == pauseShown) {
            item.pause = true;
            expected.push_back(item);
            continue;
        }
        std::string piece;
        for (std::size_t at = 0; at < line.size();) {
            std::size_t const length = addressLength(line, at);
            if (length == 0) {
                piece += line[at++];
                continue;
            }
            item.pieces.push_back(piece);
            piece.clear();
            item.addresses.push_back(line.substr(at, length));
            at += length;
        }
        item.pieces.push_back(piece);
        expected.push_back(item);
    }
    return expected;
}

Expected const& fiveLines() {
    static Expected const lines = expectedFrom({"0x7ffce8c9b8b4", "OK ... ", "0x7ffce8c9b8a8",
                                                "15/10/1396", "OK ... ", std::string(pauseShown)});
    return lines;
}

std::string_view nameOf(LineEnd end) { return end == LineEnd::CRLF ? "CRLF" : "LF"; }

namespace {

// The addresses bound so far: for each of the answer's, what the run wrote
// and on which line.
struct Bound {
    std::string actual;
    int line = 0;
};

// Matches one line of text against an expected line, binding its addresses;
// returns the fault, or an empty string.
std::string matchLine(ExpectedLine const& expected, std::string_view actual, int number,
                      std::map<std::string, Bound>& bound) {
    std::string const at = "line " + std::to_string(number) + ": ";
    if (expected.addresses.empty()) {
        if (actual == expected.pieces.front()) {
            return {};
        }
        return at + "expected " + inQuotes(expected.shown) + ", actual " + inQuotes(actual);
    }
    std::string const notLikeIt = at + "expected " + inQuotes(expected.shown) +
                                  ", with an address where the answer has one, actual " +
                                  inQuotes(actual);
    std::size_t position = 0;
    std::vector<std::string> written;
    for (std::size_t i = 0; i < expected.addresses.size(); ++i) {
        std::string const& piece = expected.pieces[i];
        if (actual.substr(position, piece.size()) != piece) {
            return notLikeIt;
        }
        position += piece.size();
        std::size_t const length = addressLength(actual, position);
        if (length == 0 || !isAddress(actual.substr(position, length))) {
            return notLikeIt;
        }
        written.emplace_back(actual.substr(position, length));
        position += length;
    }
    if (actual.substr(position) != expected.pieces.back()) {
        return notLikeIt;
    }
    for (std::size_t i = 0; i < expected.addresses.size(); ++i) {
        std::string const& name = expected.addresses[i];
        auto const same = bound.find(name);
        if (same != bound.end()) {
            if (same->second.actual != written[i]) {
                return at + "expected the address of line " + std::to_string(same->second.line) +
                       " again, " + same->second.actual + ", as the answer has " + name +
                       " on both; actual " + written[i];
            }
            continue;
        }
        for (auto const& [other, binding] : bound) {
            if (binding.actual == written[i]) {
                return at + "expected another address than line " + std::to_string(binding.line) +
                       "'s, " + binding.actual + ", as the answer has " + name + " here and " +
                       other + " there; actual the same";
            }
        }
        bound[name] = Bound{written[i], number};
    }
    return {};
}

} // namespace

std::vector<std::string> compareOutput(Expected const& expected, std::string_view output,
                                       LineEnd end, PauseAnswer const& pause) {
    std::vector<std::string> faults;
    std::map<std::string, Bound> bound;
    std::size_t position = 0;
    int number = 0;
    for (auto const& line : expected) {
        if (line.pause) {
            if (output.substr(position, pause.text.size()) != pause.text) {
                // What stands there: the next line, without its line end.
                std::string_view next = output.substr(position);
                next = next.substr(0, next.find('\n'));
                if (!next.empty() && next.back() == '\r') {
                    next.remove_suffix(1);
                }
                faults.push_back("after line " + std::to_string(number) + ": expected " +
                                 pause.words + ", actual " +
                                 (position == output.size() ? std::string("nothing")
                                                            : inQuotes(printable(next))));
                return faults;
            }
            position += pause.text.size();
            continue;
        }
        ++number;
        std::size_t const newline = output.find('\n', position);
        if (newline == std::string_view::npos) {
            faults.push_back("line " + std::to_string(number) + ": expected " +
                             inQuotes(line.shown) + ", but the output ends first");
            return faults;
        }
        bool const crlf = newline > position && output[newline - 1] == '\r';
        std::string_view const text = output.substr(position, newline - position - (crlf ? 1 : 0));
        position = newline + 1;
        LineEnd const actualEnd = crlf ? LineEnd::CRLF : LineEnd::LF;
        if (actualEnd != end) {
            faults.push_back("line " + std::to_string(number) + ": expected to end in " +
                             std::string(nameOf(end)) + ", actual " +
                             std::string(nameOf(actualEnd)));
        }
        std::string fault = matchLine(line, text, number, bound);
        if (!fault.empty()) {
            faults.push_back(std::move(fault));
        }
    }
    if (position < output.size()) {
        faults.push_back("after line " + std::to_string(number) + ": expected nothing more, " +
                         "actual " + inQuotes(printable(output.substr(position))));
    }
    return faults;
}

std::string sideBySide(Expected const& expected, std::string_view output, PauseAnswer const& pause,
                       std::string const& expectedTitle) {
    // The rows: an expected line and what stands in its place, pause's answer
    // taken as a whole where it stands, then the lines after the expected.
    struct Row {
        std::string left;
        std::string right;
        bool differs = false;
    };
    std::vector<Row> rows;
    std::size_t position = 0;
    auto nextLine = [&]() -> std::string {
        if (position >= output.size()) {
            return "(nothing)";
        }
        std::size_t newline = output.find('\n', position);
        if (newline == std::string_view::npos) {
            newline = output.size();
        }
        std::string line(output.substr(position, newline - position));
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        position = newline + 1;
        return line;
    };
    std::map<std::string, Bound> bound;
    int number = 0;
    for (auto const& line : expected) {
        if (line.pause) {
            Row row{"(pause: " + pause.words + ")", "", false};
            if (output.substr(position, pause.text.size()) == pause.text) {
                position += pause.text.size();
                row.right = "(its answer)";
            } else {
                bool const ended = position >= output.size();
                std::string const written = nextLine();
                row.right = ended ? written : inQuotes(written);
                row.differs = true;
            }
            rows.push_back(row);
            continue;
        }
        ++number;
        bool const ended = position >= output.size();
        std::string const written = nextLine();
        bool const differs = ended || !matchLine(line, written, number, bound).empty();
        rows.push_back({inQuotes(line.shown), ended ? written : inQuotes(written), differs});
    }
    while (position < output.size()) {
        rows.push_back({"(nothing)", inQuotes(nextLine()), true});
    }
    std::size_t width = expectedTitle.size();
    for (auto const& row : rows) {
        width = std::max(width, row.left.size());
    }
    std::string table = "  " + expectedTitle + std::string(width - expectedTitle.size() + 4, ' ') +
                        "the program wrote\n";
    for (auto const& row : rows) {
        table += row.differs ? "! " : "  ";
        table += row.left + std::string(width - row.left.size() + 4, ' ') + row.right + "\n";
    }
    return table;
}

} // namespace check
