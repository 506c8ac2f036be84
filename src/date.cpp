#include "date.h"

#include <charconv>
#include <cstdint>

namespace {

// Writes an address as "0x" and lowercase hexadecimal digits, then ends the
// line. Not std::cout << address: Microsoft's library writes a pointer as its
// printf's %p does, on x64 16 uppercase digits with no "0x" (000000000021FD3C),
// where the others write "0x21fd3c". write() is unformatted, so the stream's
// flags, width and fill are neither used nor changed.
void writeAddressLine(void const* address) {
    char text[2 + 2 * sizeof(std::uintptr_t)] = {'0', 'x'};
    auto const value = reinterpret_cast<std::uintptr_t>(address);
    auto const end = std::to_chars(text + 2, text + sizeof text, value, 16).ptr;
    std::cout.write(text, end - text) << std::endl;
}

} // namespace

Date::Date() = default;

Date::Date(Date const& other) : year(other.year), month(other.month), day(other.day) {
    std::cout << "OK ... " << std::endl;
}

Date::~Date() = default;

void Date::setDate(int newYear, int newMonth, int newDay) {
    writeAddressLine(this);
    year = newYear;
    month = newMonth;
    day = newDay;
}
