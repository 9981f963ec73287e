// Comparing two files chunk by chunk. Both are read to their ends side by
// side, so a difference in length shows as one file ending before the other
// (asking DOS for a length would move the file pointer).
#include "console/file_compare.h"

#include <cstdint>

#include "pc/pc.h"

namespace console {

namespace {

// Eight DOS sectors per read: a comparison of two large startup files
// takes one DOS call per 4 KB of each.
constexpr uint16_t COMPARE_CHUNK_SIZE = 4096;
constexpr int32_t READ_FAILED = -1;

// Reads up to length bytes; fewer only at the end of the file. READ_FAILED
// on an error.
int32_t read_chunk(int16_t handle, uint8_t* buffer, uint16_t length) {
    int32_t total = 0;
    while (total < length) {
        const int32_t got =
            pc::file_read(handle, buffer + total, static_cast<uint16_t>(length - total));
        if (got < 0) {
            return READ_FAILED;
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    return total;
}

bool same_bytes(const uint8_t* first, const uint8_t* second, int32_t count) {
    for (int32_t index = 0; index < count; ++index) {
        if (first[index] != second[index]) {
            return false;
        }
    }
    return true;
}

// Static rather than on the stack: the DOS build's stack is small. A
// comparison while reading takes both chunks as one, so that one read of
// the copy answers each read of a text file's 8 KB buffer.
uint8_t chunks[2 * COMPARE_CHUNK_SIZE];
uint8_t* const first_chunk = chunks;
uint8_t* const second_chunk = chunks + COMPARE_CHUNK_SIZE;
constexpr uint16_t COPY_PIECE_SIZE = sizeof chunks;

bool same_contents(int16_t first, int16_t second) {
    for (;;) {
        const int32_t first_got = read_chunk(first, first_chunk, COMPARE_CHUNK_SIZE);
        const int32_t second_got = read_chunk(second, second_chunk, COMPARE_CHUNK_SIZE);
        // Two failed reads are no match either.
        if (first_got == READ_FAILED || second_got == READ_FAILED || first_got != second_got ||
            !same_bytes(first_chunk, second_chunk, first_got)) {
            return false;
        }
        if (first_got < COMPARE_CHUNK_SIZE) {
            return true;
        }
    }
}

}  // namespace

void start_copy_comparison(copy_comparison& comparison, const char* copy_path) {
    const pc::file_result copy = pc::file_open(copy_path, pc::open_access::read);
    comparison.open = copy.error == pc::DOS_OK;
    comparison.handle = copy.handle;
    comparison.same = comparison.open;
}

// The copy's bytes go through both chunks, as many at a time as they hold.
void compare_with_copy(copy_comparison& comparison, const uint8_t* data, int32_t got) {
    if (got < 0) {
        comparison.same = false;
    }
    while (comparison.same && got > 0) {
        const uint16_t length =
            got < COPY_PIECE_SIZE ? static_cast<uint16_t>(got) : COPY_PIECE_SIZE;
        comparison.same = read_chunk(comparison.handle, chunks, length) == length &&
                          same_bytes(data, chunks, length);
        data += length;
        got -= length;
    }
}

bool finish_copy_comparison(copy_comparison& comparison, int16_t file_handle) {
    const bool same = comparison.same && same_contents(file_handle, comparison.handle);
    end_copy_comparison(comparison);
    return same;
}

void end_copy_comparison(copy_comparison& comparison) {
    if (comparison.open) {
        pc::file_close(comparison.handle);
    }
    comparison.open = false;
    comparison.same = false;
}

bool files_hold_same_bytes(const char* first_path, const char* second_path) {
    const pc::file_result first = pc::file_open(first_path, pc::open_access::read);
    if (first.error != pc::DOS_OK) {
        return false;
    }
    const pc::file_result second = pc::file_open(second_path, pc::open_access::read);
    bool same = false;
    if (second.error == pc::DOS_OK) {
        same = same_contents(first.handle, second.handle);
        pc::file_close(second.handle);
    }
    pc::file_close(first.handle);
    return same;
}

}  // namespace console
