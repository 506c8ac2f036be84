#ifndef DATE_DEMO_COUT_CAPTURE_H
#define DATE_DEMO_COUT_CAPTURE_H

#include <cstdint>
#include <functional>
#include <ios>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

// Stands in for std::cout's buffer. Besides the text, it keeps what had been
// written at the last sync, so a test can tell whether a line was flushed, and
// it can run a test's action at each sync, to see what else held at that moment.
class CapturedOutput : public std::stringbuf {
  public:
    std::string text() const { return str(); }
    std::string flushedText() const { return flushed_; }
    int syncs() const { return syncs_; }
    void clear() {
        str({});
        flushed_.clear();
        syncs_ = 0;
    }
    // An empty action stops it.
    void atEachSync(std::function<void()> action) { atSync_ = std::move(action); }

  protected:
    int sync() override {
        ++syncs_;
        flushed_ = str();
        if (atSync_) {
            atSync_();
        }
        return 0;
    }

  private:
    std::string flushed_;
    int syncs_ = 0;
    std::function<void()> atSync_;
};

// Points std::cout at a CapturedOutput while it lives, then puts back the
// buffer and the formatting it found.
class CoutCapture {
  public:
    CoutCapture() : saved_(std::cout.rdbuf(&out_)) { format_.copyfmt(std::cout); }
    ~CoutCapture() {
        std::cout.copyfmt(format_);
        std::cout.rdbuf(saved_);
    }
    CoutCapture(CoutCapture const&) = delete;
    CoutCapture& operator=(CoutCapture const&) = delete;

    std::string text() const { return out_.text(); }
    CapturedOutput const& buffer() const { return out_; }
    void clear() { out_.clear(); }
    void atEachSync(std::function<void()> action) { out_.atEachSync(std::move(action)); }

  private:
    CapturedOutput out_;
    std::streambuf* saved_;
    std::ios format_{nullptr};
};

// The line setDate must write for an object at p, made another way than the
// program makes it: the stream's own hexadecimal formatting of the integer.
inline std::string addressLine(void const* p) {
    std::ostringstream line;
    line << "0x" << std::hex << reinterpret_cast<std::uintptr_t>(p) << '\n';
    return line.str();
}

// "0x" and lowercase hexadecimal digits with no leading zero, then the newline.
inline bool isAddressLine(std::string const& line) {
    static std::regex const form("0x[1-9a-f][0-9a-f]*\n");
    return std::regex_match(line, form);
}

// The address written on an address line, as a pointer again.
inline void* addressIn(std::string const& line) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(std::stoull(line, nullptr, 16)));
}

#endif
