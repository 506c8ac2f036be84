#ifndef LESSON_CHECK_BUILT_H
#define LESSON_CHECK_BUILT_H

#include <filesystem>
#include <string>

namespace check {

// The fault where src/ (sources) is not as the build last compiled it, by
// the copy of it that the build makes then (compiled, and its stamp,
// compiled.stamp, written after it), while no file of src/ is newer than
// that stamp: files put back by a copy that keeps their times, in which no
// build tool sees a change. Empty where src/ is as the build compiled it,
// where a plain build would compile it again, and where the build has made
// no such copy.
std::string staleBuildFault(std::filesystem::path const& sources,
                            std::filesystem::path const& compiled);

} // namespace check

#endif
