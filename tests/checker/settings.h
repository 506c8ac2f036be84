#ifndef LESSON_CHECK_SETTINGS_H
#define LESSON_CHECK_SETTINGS_H

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace check {

class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the build tells the checker, in a file that tests/CMakeLists.txt
// writes: a "name=value" line each, where a name may recur for a list.
class Settings {
  public:
    // Reads the file, then the changes ("name=value"), which take a name's
    // place whole.
    static Settings read(std::filesystem::path const& file,
                         std::vector<std::string> const& changes = {});
    static Settings parse(std::string const& text, std::vector<std::string> const& changes = {});

    // A name's value: the last where it recurs, or fallback where it has none.
    std::string get(std::string const& name, std::string const& fallback = "") const;
    // Its value, which it must have.
    std::string required(std::string const& name) const;
    std::filesystem::path path(std::string const& name) const;
    std::vector<std::string> all(std::string const& name) const;

  private:
    std::map<std::string, std::vector<std::string>> values_;
};

} // namespace check

#endif
