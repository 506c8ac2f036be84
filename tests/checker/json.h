#ifndef LESSON_CHECK_JSON_H
#define LESSON_CHECK_JSON_H

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace check {

// JSON that is not well formed, or a value that is not of the kind asked for;
// the message says where.
class JsonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A JSON value, as the project's tables hold them: objects keep the order of
// their members, and numbers are doubles.
class Json {
  public:
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    using Member = std::pair<std::string, Json>;

    Json() = default;
    static Json boolean(bool value);
    static Json number(double value);
    static Json string(std::string value);
    static Json array(std::vector<Json> items);
    static Json object(std::vector<Member> members);

    Kind kind() const { return kind_; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }

    // The value as its kind; each throws JsonError for a value of another kind.
    bool asBoolean() const;
    double asNumber() const;
    std::string const& asString() const;
    std::vector<Json> const& asArray() const;
    std::vector<Member> const& asObject() const;

    // The object's member of that name, or nullptr where there is none or this
    // is not an object.
    Json const* find(std::string_view name) const;

  private:
    Kind kind_ = Kind::Null;
    bool boolean_ = false;
    double number_ = 0;
    std::string string_;
    std::shared_ptr<std::vector<Json>> items_;
    std::shared_ptr<std::vector<Member>> members_;
};

// Reads one JSON value, with blanks around it and nothing else.
Json parseJson(std::string_view text);

} // namespace check

#endif
