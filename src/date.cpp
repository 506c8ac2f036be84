#include "date.h"

#include <charconv>
#include <cstdint>

Date::Date() = default;

Date::Date(Date const& other) : year(other.year), month(other.month), day(other.day) {
    std::cout << "OK ... " << std::endl;
}

Date::~Date() = default;

void Date::setDate(int newYear, int newMonth, int newDay) {
    // Inserting a const void* gives "0x1a2b" with libstdc++ and libc++ but
    // "00001A2B" with Microsoft's library, so the digits are made here. write()
    // is unformatted: the stream's flags, width and fill are neither used nor
    // changed.
    char text[2 + 2 * sizeof(std::uintptr_t)] = {'0', 'x'};
    auto const address = reinterpret_cast<std::uintptr_t>(this);
    auto const end = std::to_chars(text + 2, text + sizeof text, address, 16).ptr;
    std::cout.write(text, end - text) << std::endl;

    year = newYear;
    month = newMonth;
    day = newDay;
}
