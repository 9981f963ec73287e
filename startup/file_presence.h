// Looking at files on disk without changing them. Each question is a
// different one, and the programs rely on the difference: a read-only file
// opens for reading but not for update, and a folder has a name but no
// contents to open.
#pragma once

namespace startup {

// True when the file opens for reading (a read-only file counts).
bool opens_for_reading(const char* dos_path);

// True when the file opens for update: a missing or read-only file does not.
bool opens_for_update(const char* dos_path);

// True when DOS answers "file not found" for the name. A file that exists
// but does not open (read-only for update, a folder, refused) is not
// missing.
bool file_missing(const char* dos_path);

// True when the name names anything at all: DOS finds attributes for it (a
// file of any kind or a folder).
bool name_taken(const char* dos_path);

}  // namespace startup
