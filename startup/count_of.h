// The number of entries of a rule table, as the tables' 8-bit counts hold it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace startup {

template <typename Entry, size_t Count>
constexpr uint8_t count_of(const Entry (&)[Count]) {
    static_assert(Count <= UINT8_MAX, "a rule table holds at most 255 entries");
    return static_cast<uint8_t>(Count);
}

}  // namespace startup
