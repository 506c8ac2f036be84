#include "json.h"

#include <cstdlib>
#include <string>

namespace check {

Json Json::boolean(bool value) {
    Json json;
    json.kind_ = Kind::Boolean;
    json.boolean_ = value;
    return json;
}

Json Json::number(double value) {
    Json json;
    json.kind_ = Kind::Number;
    json.number_ = value;
    return json;
}

Json Json::string(std::string value) {
    Json json;
    json.kind_ = Kind::String;
    json.string_ = std::move(value);
    return json;
}

Json Json::array(std::vector<Json> items) {
    Json json;
    json.kind_ = Kind::Array;
    json.items_ = std::make_shared<std::vector<Json>>(std::move(items));
    return json;
}

Json Json::object(std::vector<Member> members) {
    Json json;
    json.kind_ = Kind::Object;
    json.members_ = std::make_shared<std::vector<Member>>(std::move(members));
    return json;
}

namespace {

char const* kindName(Json::Kind kind) {
    switch (kind) {
    case Json::Kind::Null:
        return "null";
    case Json::Kind::Boolean:
        return "a boolean";
    case Json::Kind::Number:
        return "a number";
    case Json::Kind::String:
        return "a string";
    case Json::Kind::Array:
        return "an array";
    case Json::Kind::Object:
        return "an object";
    }
    return "a value";
}

void expectKind(Json::Kind actual, Json::Kind expected) {
    if (actual != expected) {
        throw JsonError(std::string("expected ") + kindName(expected) + ", found " +
                        kindName(actual));
    }
}

} // namespace

bool Json::asBoolean() const {
    expectKind(kind_, Kind::Boolean);
    return boolean_;
}

double Json::asNumber() const {
    expectKind(kind_, Kind::Number);
    return number_;
}

std::string const& Json::asString() const {
    expectKind(kind_, Kind::String);
    return string_;
}

std::vector<Json> const& Json::asArray() const {
    expectKind(kind_, Kind::Array);
    return *items_;
}

std::vector<Json::Member> const& Json::asObject() const {
    expectKind(kind_, Kind::Object);
    return *members_;
}

Json const* Json::find(std::string_view name) const {
    if (kind_ != Kind::Object) {
        return nullptr;
    }
    for (auto const& member : *members_) {
        if (member.first == name) {
            return &member.second;
        }
    }
    return nullptr;
}

namespace {

// A reader over the text that says where it stands when it fails.
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    Json document() {
        Json value = this->value();
        skipBlanks();
        if (at_ != text_.size()) {
            fail("more after the value");
        }
        return value;
    }

  private:
    [[noreturn]] void fail(std::string const& what) const {
        int line = 1;
        int column = 1;
        for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw JsonError("line " + std::to_string(line) + ", column " + std::to_string(column) +
                        ": " + what);
    }

    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    bool take(char c) {
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void expect(char c) {
        if (!take(c)) {
            fail(std::string("expected '") + c + "'");
        }
    }

    bool takeWord(std::string_view word) {
        if (text_.substr(at_, word.size()) == word) {
            at_ += word.size();
            return true;
        }
        return false;
    }

    Json value() {
        skipBlanks();
        if (at_ == text_.size()) {
            fail("expected a value, found the end");
        }
        char const c = text_[at_];
        if (c == '{') {
            return objectValue();
        }
        if (c == '[') {
            return arrayValue();
        }
        if (c == '"') {
            return Json::string(stringValue());
        }
        if (takeWord("true")) {
            return Json::boolean(true);
        }
        if (takeWord("false")) {
            return Json::boolean(false);
        }
        if (takeWord("null")) {
            return Json();
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            return numberValue();
        }
        fail(std::string("unexpected '") + c + "'");
    }

    Json objectValue() {
        expect('{');
        std::vector<Json::Member> members;
        if (take('}')) {
            return Json::object(std::move(members));
        }
        do {
            skipBlanks();
            if (at_ == text_.size() || text_[at_] != '"') {
                fail("expected a member's name in quotes");
            }
            std::string name = stringValue();
            for (auto const& member : members) {
                if (member.first == name) {
                    fail("the member \"" + name + "\" twice");
                }
            }
            expect(':');
            members.emplace_back(std::move(name), value());
        } while (take(','));
        expect('}');
        return Json::object(std::move(members));
    }

    Json arrayValue() {
        expect('[');
        std::vector<Json> items;
        if (take(']')) {
            return Json::array(std::move(items));
        }
        do {
            items.push_back(value());
        } while (take(','));
        expect(']');
        return Json::array(std::move(items));
    }

    unsigned hexDigits() {
        if (at_ + 4 > text_.size()) {
            fail("expected four hexadecimal digits after \\u");
        }
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            char const c = text_[at_++];
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                fail("expected four hexadecimal digits after \\u");
            }
        }
        return value;
    }

    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::string stringValue() {
        ++at_; // the opening quote
        std::string out;
        while (true) {
            if (at_ == text_.size()) {
                fail("a string that does not end");
            }
            char const c = text_[at_++];
            if (c == '"') {
                return out;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("a control character in a string; write it as an escape");
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ == text_.size()) {
                fail("a string that does not end");
            }
            char const escape = text_[at_++];
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                out += escape;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned code = hexDigits();
                if (code >= 0xD800 && code < 0xDC00 && takeWord("\\u")) {
                    unsigned const low = hexDigits();
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, code);
                break;
            }
            default:
                fail(std::string("unknown escape \\") + escape);
            }
        }
    }

    Json numberValue() {
        std::size_t const start = at_;
        auto digits = [&] {
            std::size_t const from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
                ++at_;
            }
            return at_ > from;
        };
        takeWord("-");
        if (!digits()) {
            fail("expected digits");
        }
        if (takeWord(".") && !digits()) {
            fail("expected digits after the point");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (!takeWord("+")) {
                takeWord("-");
            }
            if (!digits()) {
                fail("expected digits in the exponent");
            }
        }
        std::string const number(text_.substr(start, at_ - start));
        return Json::number(std::strtod(number.c_str(), nullptr));
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

Json parseJson(std::string_view text) { return Parser(text).document(); }

} // namespace check
