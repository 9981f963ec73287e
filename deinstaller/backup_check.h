// Whether a backup copy really holds the file it saves.
#pragma once

#include <cstddef>

namespace unhook {

// Bytes compared per read.
constexpr size_t COMPARE_CHUNK_SIZE = 128;

// True when both files open for reading and the backup holds the same bytes
// as the file, no more and no fewer. A failed or partial copy, or an older backup
// the copy could not replace, gives false.
bool backup_holds_file(const char* file_path, const char* backup_path);

}  // namespace unhook
