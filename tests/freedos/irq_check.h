// IRQCHECK: the atapi library's interrupt path on a real DOS machine. It
// binds the library to the CD-ROM drive through an adapter row that names
// the channel's IRQ line (14 primary, 15 secondary), runs INQUIRY and TEST
// UNIT READY, and checks after each that the interrupt arrived (the command
// succeeded: without it the library answers ERR_IRQ_TIMEOUT) and that the
// vector and the slave controller's mask are as they were. With the
// device's interrupts off (nIEN) the wait must time out, so the check can
// tell.
//
// Arguments, in one text: the drive's open_channel selector (1 primary
// slave, 2 secondary master, 3 secondary slave; 0 is C:'s disk), then how
// the slave mask stands before: "found" as the BIOS left it, "closed" with
// the line masked, "open" with it unmasked. The mask found is put back at
// the end.
//
// Each check prints one line, "ok" or "FAIL" and what it saw; lines that
// begin with "note:" tell facts of the machine (the mask the BIOS left)
// that a comparison with another machine leaves out. Exit code 0 when every
// check passed, 1 when one failed, 2 for wrong arguments.
#pragma once

namespace irq_check {

constexpr int EXIT_PASSED = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

int run(const char* arguments);

}  // namespace irq_check
