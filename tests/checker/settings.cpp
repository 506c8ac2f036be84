#include "settings.h"

#include "files.h"

namespace check {

namespace {

std::pair<std::string, std::string> split(std::string const& line) {
    std::size_t const equals = line.find('=');
    if (equals == std::string::npos || equals == 0) {
        throw SettingsError("a setting is name=value, and '" + line + "' is not");
    }
    return {line.substr(0, equals), line.substr(equals + 1)};
}

} // namespace

Settings Settings::parse(std::string const& text, std::vector<std::string> const& changes) {
    Settings settings;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string const line = text.substr(position, end - position);
        position = end + 1;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        auto [name, value] = split(line);
        settings.values_[name].push_back(value);
    }
    std::map<std::string, std::vector<std::string>> changed;
    for (auto const& change : changes) {
        auto [name, value] = split(change);
        changed[name].push_back(value);
    }
    for (auto& [name, values] : changed) {
        settings.values_[name] = values;
    }
    return settings;
}

Settings Settings::read(std::filesystem::path const& file,
                        std::vector<std::string> const& changes) {
    return parse(readText(file), changes);
}

std::string Settings::get(std::string const& name, std::string const& fallback) const {
    auto const found = values_.find(name);
    if (found == values_.end() || found->second.empty()) {
        return fallback;
    }
    return found->second.back();
}

std::string Settings::required(std::string const& name) const {
    auto const found = values_.find(name);
    if (found == values_.end() || found->second.empty()) {
        throw SettingsError("the settings have no " + name);
    }
    return found->second.back();
}

std::filesystem::path Settings::path(std::string const& name) const {
    return pathFrom(required(name));
}

std::vector<std::string> Settings::all(std::string const& name) const {
    auto const found = values_.find(name);
    return found == values_.end() ? std::vector<std::string>{} : found->second;
}

} // namespace check
