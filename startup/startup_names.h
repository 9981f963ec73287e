// Which startup files this DOS reads, and the texts that name them.
//
// The running kernel is asked who it is (running_dos): FreeDOS reads
// C:\FDCONFIG.SYS, DR-DOS C:\DCONFIG.SYS, and either C:\CONFIG.SYS when its
// own file is not there; MS-DOS, PC DOS and Windows 9x read C:\CONFIG.SYS
// alone. The startup batch is the one the /P= option of its SHELL or
// SHELLHIGH line names, as FreeDOS's does:
//   12?SHELLHIGH=C:\FreeDOS\BIN\COMMAND.COM C:\FreeDOS\BIN /E:1024 /P=C:\FDAUTO.BAT
// and C:\AUTOEXEC.BAT when no such line names one (a plain /P included).
#pragma once

#include <cstddef>
#include <cstdint>

namespace startup {

// Room for a path below C:'s root without its drive, as "\FOLDER\NAME".
constexpr size_t STARTUP_STEM_SIZE = 64;
constexpr size_t STARTUP_EXTENSION_SIZE = 4;

// One startup file on C:, in capitals.
struct startup_file {
    char stem[STARTUP_STEM_SIZE];            // without drive and extension: "\FDCONFIG"
    char extension[STARTUP_EXTENSION_SIZE];  // "SYS"; may be empty
    size_t name_start;                       // where the name begins in stem, past its last "\"
};

struct startup_names {
    startup_file config;
    startup_file batch;
    // The /P= value that could not be used (a batch on another drive, or a
    // path too long), for the message; empty when the batch was found.
    char refused_batch[STARTUP_STEM_SIZE];
};

// The names the program works on; CONFIG.SYS and AUTOEXEC.BAT until
// find_startup_names has run.
extern startup_names names;

enum class names_outcome : uint8_t {
    found,
    batch_refused,  // the SHELL line names a batch off C: (names.refused_batch)
};

// Looks at C: for the configuration file and reads its SHELL lines for the
// batch; only reads. A configuration file that an installation cut short
// left deleted beside its .NEW copy still counts, its .ZK backup read for
// the SHELL line.
names_outcome find_startup_names();

// Sets the names back to C:\CONFIG.SYS and C:\AUTOEXEC.BAT.
void use_default_names();

// True when the names are C:\CONFIG.SYS and C:\AUTOEXEC.BAT.
bool names_are_default();

// Copies the pattern into out (capacity bytes, NUL-terminated, cut to fit)
// with the names put in:
//   @C @c  the configuration file's path without drive and extension,
//          capitals or small letters ("\FDCONFIG", "\fdconfig")
//   @N @n  its name alone, without folder and extension ("FDCONFIG")
//   @S @s  its extension ("SYS")
//   @B @b, @M @m, @T @t  the same of the batch.
// Returns the length written.
size_t expand_names(const char* pattern, char* out, size_t capacity);

}  // namespace startup

namespace startup {

// Room for the longest text a program names its files in.
constexpr size_t NAMED_TEXT_SIZE = 192;
// Texts from named() stay valid until this many later calls.
constexpr size_t NAMED_TEXT_SLOTS = 6;

// expand_names into one of NAMED_TEXT_SLOTS static buffers, used in turn:
// for a text that is printed, opened or run at once.
const char* named(const char* pattern);

}  // namespace startup
