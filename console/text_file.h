// DOS text-file streams: what the startup-file code reads and writes.
//
// Reading: CR LF (and a lone LF) reads as one "\n", a Ctrl-Z ends the file.
// Writing: every "\n" is written as CR LF, into a buffer that goes
// to DOS when it is full, when the file is closed, before a command is
// handed to the interpreter and before the program ends. Lines are counted
// by length; a NUL byte in a line is carried through unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

constexpr size_t LINE_BUFFER_SIZE = 256;  // one read: at most 255 characters
constexpr size_t LINE_MAX_CHARS = LINE_BUFFER_SIZE - 1;
constexpr uint8_t CTRL_Z = 0x1A;

// Each open file reads or writes through one buffer of this many bytes.
// DOS's cost on FreeDOS is per call far more than per byte (200 KB read in
// 512-byte reads took 0.17 s, in 8 KB reads 0.05 s; scripts/benchmark-zkinst
// has the installer's figures), so the buffers are as large as the 64 KB
// of a .COM allows beside the program: the buffers belong to the places of
// the table of open files, not to the streams, so only the files open at
// the same moment cost memory. Two of 16 KB do not fit beside zkinst, its
// compare blocks and its stack, and in a build made to fit they saved
// about 1 % of an installation's time. A build may set another size
// (ZK_TEXT_FILE_BUFFER_SIZE).
#ifdef ZK_TEXT_FILE_BUFFER_SIZE
constexpr size_t TEXT_FILE_BUFFER_SIZE = ZK_TEXT_FILE_BUFFER_SIZE;
#else
constexpr size_t TEXT_FILE_BUFFER_SIZE = 8192;
#endif
static_assert(TEXT_FILE_BUFFER_SIZE >= 2 && TEXT_FILE_BUFFER_SIZE <= 0x8000,
              "a DOS read or write moves at most 32 KB here");

struct copy_comparison;

// A stream is read or written, never both: either goes through its one
// buffer.
struct text_file {
    int16_t handle;
    bool open;
    bool at_end;        // Ctrl-Z, the end of the file or a read error was reached
    bool read_failed;   // DOS refused a read: the lines read are not the whole file
    bool write_failed;  // a write failed; later writes fail too
    uint16_t read_position;
    uint16_t read_length;
    uint16_t write_length;  // bytes waiting in the buffer
    uint8_t* buffer;        // the buffer of the stream's place in the table
    // A copy of the file that each read is compared with, or nullptr
    // (compare_while_reading).
    copy_comparison* comparison;
};

// Text files that may be open at the same time; one more does not open.
// Two: a startup file and its new copy, the most either program has open
// at once.
constexpr size_t MAX_OPEN_TEXT_FILES = 2;

// Mode "r+": an existing file that may be written (a missing or read-only
// file does not open). Returns false when it does not open, also when
// MAX_OPEN_TEXT_FILES are open already.
bool open_for_update(text_file& file, const char* dos_path);
// Mode "r": an existing file, read-only ones too; for reading only.
bool open_for_reading(text_file& file, const char* dos_path);
// Mode "w+": creates the file, or empties it when it exists.
bool create_for_update(text_file& file, const char* dos_path);

// Reads one line into buffer (capacity at least 2): at most capacity - 1
// characters, up to and including the newline when it fits; a longer line
// comes in pieces. The buffer is NUL-terminated after the bytes read.
// Returns the number of bytes read; 0 at the end of the file.
//
// A read that DOS refuses ends the reading as the end of the file does, and
// sets read_failed. A caller that copies a file line by line tests it after
// the last line, so that a copy cut short is never put in the file's place.
size_t read_line(text_file& file, char* buffer, size_t capacity);

// Writes length bytes, each "\n" as CR LF, into the file's buffer, which
// goes to DOS whenever it fills. Returns false when a write to DOS of this
// file failed, now or before: the disk took less than everything (a full
// disk) or refused the write. The bytes after a failed write are lost, and
// so is every later write.
bool write_text(text_file& file, const char* data, size_t length);

// Hands the bytes waiting in the file's buffer to DOS; false when that
// write failed (write_failed is set) or failed before.
bool flush_text_file(text_file& file);

// Flushes every open text file, for the moments when the program's files
// must be on disk: before a command is handed to the interpreter and before
// the program ends. A failure shows at the file's next write or its close.
void flush_open_text_files();

// Writes what waits in the buffer, then closes the file; false when that
// last write failed (or an earlier one), or DOS refuses the close. The file
// is closed in every case.
bool close_file(text_file& file);

// From now on every read of the stream from DOS is also compared with the
// same bytes of the copy (console/file_compare.h), so that a file read for
// another purpose needs no second reading to be checked against its copy.
// The comparison ends with the stream's close, or earlier by
// finish_copy_comparison.
void compare_while_reading(text_file& file, copy_comparison& comparison);

// Closes every open text file, its buffer written first, as the end of the
// process does; the program is about to end.
void release_open_text_files();

}  // namespace console
