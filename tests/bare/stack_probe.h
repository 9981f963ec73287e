// Whether compiled code runs on the 16-byte aligned stack the compiler takes
// for granted at every call: the kernel's entry, interrupt entry and
// exception stubs must give it one, wherever the stack stood before.
#pragma once

namespace bare_tests {

// True when a 16-byte aligned local of this call lies at an address the
// alignment promises. Not inlined, so it stands for a call made from where
// its caller stands.
bool stack_is_aligned();

}  // namespace bare_tests
