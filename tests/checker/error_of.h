#ifndef LESSON_CHECK_ERROR_OF_H
#define LESSON_CHECK_ERROR_OF_H

#include <string>

// The message of the Error that call throws, or "no error" where it throws
// none: a test of an error compares the whole message.
template <typename Error, typename Call> std::string errorOf(Call call) {
    try {
        call();
    } catch (Error const& error) {
        return error.what();
    }
    return "no error";
}

#endif
