// DOS text-file streams: buffered line reads with CR LF and Ctrl-Z handling,
// and write-through line writes with LF expanded to CR LF.
#include "console/text_file.h"

#include "console/text.h"
#include "pc/pc.h"

namespace console {

namespace {

constexpr size_t TRANSLATION_SIZE = 256;
constexpr int NO_BYTE = -1;

void start_stream(text_file& file, int16_t handle) {
    file.handle = handle;
    file.open = true;
    file.at_end = false;
    file.read_failed = false;
    file.write_failed = false;
    file.read_position = 0;
    file.read_length = 0;
}

// The next byte of the file without taking it, refilling the buffer when it
// is used up; NO_BYTE at the end of the file or after a Ctrl-Z. A read error
// ends the reading too, and is remembered in read_failed.
int peek_byte(text_file& file) {
    if (file.at_end) {
        return NO_BYTE;
    }
    if (file.read_position == file.read_length) {
        const int32_t got = pc::file_read(file.handle, file.buffer, TEXT_FILE_BUFFER_SIZE);
        file.read_position = 0;
        file.read_length = got > 0 ? static_cast<uint16_t>(got) : 0;
        if (got < 0) {
            file.read_failed = true;
        }
        if (file.read_length == 0) {
            file.at_end = true;
            return NO_BYTE;
        }
    }
    const uint8_t byte = file.buffer[file.read_position];
    if (byte == CTRL_Z) {
        // Nothing after a Ctrl-Z is ever read.
        file.at_end = true;
        return NO_BYTE;
    }
    return byte;
}

// The next character as the text stream delivers it: CR LF as one LF
// (also when the pair straddles a refill), a lone CR as itself.
int next_char(text_file& file) {
    const int byte = peek_byte(file);
    if (byte == NO_BYTE) {
        return NO_BYTE;
    }
    ++file.read_position;
    if (byte == CARRIAGE_RETURN && peek_byte(file) == LINE_FEED) {
        ++file.read_position;
        return LINE_FEED;
    }
    return byte;
}

bool write_through(text_file& file, const char* data, size_t length) {
    const int32_t written = pc::file_write(file.handle, data, static_cast<uint16_t>(length));
    if (written != static_cast<int32_t>(length)) {
        file.write_failed = true;
        return false;
    }
    return true;
}

}  // namespace

bool open_for_update(text_file& file, const char* dos_path) {
    file.open = false;
    const pc::file_result opened = pc::file_open(dos_path, pc::open_access::read_write);
    if (opened.error != pc::DOS_OK) {
        return false;
    }
    start_stream(file, opened.handle);
    return true;
}

bool create_for_update(text_file& file, const char* dos_path) {
    file.open = false;
    // DOS opens a file it creates for reading and writing.
    const pc::file_result created = pc::file_create(dos_path);
    if (created.error != pc::DOS_OK) {
        return false;
    }
    start_stream(file, created.handle);
    return true;
}

size_t read_line(text_file& file, char* buffer, size_t capacity) {
    size_t count = 0;
    if (file.open) {
        while (count + 1 < capacity) {
            const int c = next_char(file);
            if (c == NO_BYTE) {
                break;
            }
            buffer[count++] = static_cast<char>(c);
            if (c == LINE_FEED) {
                break;
            }
        }
    }
    if (capacity != 0) {
        buffer[count] = '\0';
    }
    return count;
}

bool write_text(text_file& file, const char* data, size_t length) {
    if (!file.open || file.write_failed) {
        return false;
    }
    char translated[TRANSLATION_SIZE];
    while (length != 0) {
        size_t produced = 0;
        const size_t taken =
            expand_line_ends(data, length, translated, TRANSLATION_SIZE, &produced);
        if (!write_through(file, translated, produced)) {
            return false;
        }
        data += taken;
        length -= taken;
    }
    return true;
}

bool close_file(text_file& file) {
    if (!file.open) {
        return false;
    }
    file.open = false;
    return pc::file_close(file.handle) == pc::DOS_OK;
}

bool opens_for_update(const char* dos_path) {
    const pc::file_result opened = pc::file_open(dos_path, pc::open_access::read_write);
    if (opened.error != pc::DOS_OK) {
        return false;
    }
    pc::file_close(opened.handle);
    return true;
}

}  // namespace console
