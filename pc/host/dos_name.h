// DOS file names on the host drives: the 8.3 rule, case folding and the
// wildcard patterns of the command interpreter.
#pragma once

#include <string>

namespace pc_host::detail {

constexpr size_t DOS_BASE_NAME_MAX = 8;
constexpr size_t DOS_EXTENSION_MAX = 3;

// a-z to A-Z; every other byte stays (DOS folds only the ASCII letters).
std::string upper_ascii(const std::string& text);

// One path component that DOS accepts as a file or folder name: one to
// eight name characters, optionally a dot and up to three more, none of the
// characters DOS refuses. "." and ".." are not names. With allow_wildcards
// the characters '*' and '?' are accepted as well (a search pattern).
bool is_valid_dos_name(const std::string& name, bool allow_wildcards = false);

// The name as DOS keeps it: upper case, a trailing dot dropped ("FILE." is
// "FILE").
std::string canonical_dos_name(const std::string& name);

bool has_wildcards(const std::string& name);

// Does the DOS name (upper case, no wildcards) match the pattern as DOS's
// search does? The name and the pattern are compared as their 8-character
// base and 3-character extension; '?' matches any character or the blank
// padding, '*' fills the rest of its part with '?'. "*.*" matches every name,
// "*" only names without extension.
bool dos_name_matches(const std::string& name, const std::string& pattern);

// True for a pattern that every name matches ("*.*", "????????.???").
bool matches_every_name(const std::string& pattern);

// The name a file gets when it is copied or renamed to a name template
// such as "*.BAK" or "A?C.*": each '?' keeps the source's character at that
// place, '*' keeps the rest of that part, other characters replace.
std::string apply_name_template(const std::string& name, const std::string& name_template);

}  // namespace pc_host::detail
