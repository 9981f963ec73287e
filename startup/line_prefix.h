// Whether a startup-file line begins with one of a table's words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/text.h"

namespace startup {

// True when the line begins with one of the prefixes, compared as
// console::begins_with does (A-Z equal to a-z). Only the very start counts:
// a blank before the word is no match.
bool begins_with_any(const char* line, size_t length, const console::pattern* prefixes,
                     uint8_t count);

}  // namespace startup
