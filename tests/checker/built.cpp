#include "built.h"

#include "copies.h"
#include "files.h"

namespace check {

std::string staleBuildFault(fs::path const& sources, fs::path const& compiled) {
    fs::path stamp = compiled;
    stamp += ".stamp";
    auto const made = writtenAt(stamp);
    if (!made || readSources(sources) == readSources(compiled)) {
        return {};
    }
    for (auto const& name : fileNames(sources)) {
        if (!asNewAs(stamp, sources / pathFrom(name))) {
            return {};
        }
    }
    return "src/ has changed since the last build, and its files are older than the build's "
           "objects (an undo by a copy that keeps times): build with --clean-first";
}

} // namespace check
