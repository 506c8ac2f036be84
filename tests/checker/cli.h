#ifndef LESSON_CHECK_CLI_H
#define LESSON_CHECK_CLI_H

#include <chrono>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace check {

// A command line that lesson-check cannot take; the message says why.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Runs lesson-check with its arguments (without the program's own name),
// writing its report to out; gives its exit status: 0 where what it checks
// holds, 1 where it does not, 2 where it could not check, 77 where the check
// is skipped, saying why.
// With --expect-failure TEXT among them, for the checks' own tests, it gives 0
// where the check fails with TEXT in its verdict, 77 where it is skipped, and
// 1 otherwise.
int runCli(std::vector<std::string> const& args, std::ostream& out);

// A time limit given in seconds, as --time-limit takes it, to the nearest
// millisecond. Throws UsageError where the text is not a number above 0.
std::chrono::milliseconds timeLimitOf(std::string const& seconds);

// The verdict for --expect-failure: of a check that gave status and wrote
// report, whose verdict is its last line.
int expectFailure(int status, std::string const& report, std::string const& text,
                  std::ostream& out);

// The last line of a report that ends with line ends.
std::string lastLine(std::string const& report);

} // namespace check

#endif
