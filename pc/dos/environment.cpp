// Reading the environment block the PSP points to.
#include "pc/dos/environment.h"

#include "pc/dos/real_mode.h"

namespace {

// DOS limits the block to 32 KB.
constexpr uint16_t ENVIRONMENT_LIMIT = 0x8000;
// The word after the variables: how many strings (the program path) follow.
constexpr uint16_t STRING_COUNT_SIZE = 2;

uint16_t environment_segment() {
    return pc_dos::far_read16(pc_dos::program_segment(), pc_dos::PSP_ENVIRONMENT);
}

uint8_t environment_byte(uint16_t offset) {
    return pc_dos::far_read8(environment_segment(), offset);
}

// Offset of the string after the one at offset (past its NUL).
uint16_t next_string(uint16_t offset) {
    while (offset < ENVIRONMENT_LIMIT && environment_byte(offset) != 0) {
        ++offset;
    }
    return uint16_t(offset + 1);
}

// When the variable string at offset is "name=...", the offset of its value.
bool value_offset(uint16_t offset, const char* name, uint16_t* value) {
    for (; *name != 0; ++name, ++offset) {
        if (environment_byte(offset) != uint8_t(*name)) {
            return false;
        }
    }
    if (environment_byte(offset) != '=') {
        return false;
    }
    *value = uint16_t(offset + 1);
    return true;
}

void copy_string(uint16_t offset, char* target, uint16_t size) {
    uint16_t length = 0;
    while (length + 1 < size && offset < ENVIRONMENT_LIMIT) {
        uint8_t byte = environment_byte(offset++);
        if (byte == 0) {
            break;
        }
        target[length++] = char(byte);
    }
    target[length] = 0;
}

}  // namespace

namespace pc_dos {

bool environment_value(const char* name, char* value, uint16_t size) {
    if (environment_segment() == 0) {
        return false;
    }
    for (uint16_t offset = 0; offset < ENVIRONMENT_LIMIT && environment_byte(offset) != 0;
         offset = next_string(offset)) {
        uint16_t start;
        if (value_offset(offset, name, &start)) {
            copy_string(start, value, size);
            return true;
        }
    }
    return false;
}

const char* program_path() {
    static char path[DOS_PATH_SIZE];
    if (path[0] != 0 || environment_segment() == 0) {
        return path;
    }
    uint16_t offset = 0;
    while (offset < ENVIRONMENT_LIMIT && environment_byte(offset) != 0) {
        offset = next_string(offset);
    }
    // Past the empty string: the count of strings that follow, then the path.
    uint16_t count_offset = uint16_t(offset + 1);
    if (count_offset + STRING_COUNT_SIZE < ENVIRONMENT_LIMIT &&
        far_read16(environment_segment(), count_offset) >= 1) {
        copy_string(uint16_t(count_offset + STRING_COUNT_SIZE), path, DOS_PATH_SIZE);
    }
    return path;
}

}  // namespace pc_dos
