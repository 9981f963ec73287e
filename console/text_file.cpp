// DOS text-file streams: buffered line reads with CR LF and Ctrl-Z handling,
// and buffered line writes with LF expanded to CR LF. The open streams are
// kept in a small table, so that their buffers can be written out before a
// command runs or the program ends.
#include "console/text_file.h"

#include "console/file_compare.h"
#include "console/text.h"
#include "pc/pc.h"

namespace console {

namespace {

constexpr int NO_BYTE = -1;

constexpr size_t NO_PLACE = MAX_OPEN_TEXT_FILES;

text_file* open_files[MAX_OPEN_TEXT_FILES];
// The buffer of each place in the table, lent to the stream that holds it.
uint8_t place_buffers[MAX_OPEN_TEXT_FILES][TEXT_FILE_BUFFER_SIZE];

// The comparison's two steps, reached through pointers that only
// compare_while_reading sets: a program that never compares a stream with a
// copy (unhook) links none of the comparison's code.
void (*compare_read)(copy_comparison&, const uint8_t*, int32_t) = nullptr;
void (*end_comparison)(copy_comparison&) = nullptr;

// Takes the stream into the table of open streams and answers its place;
// NO_PLACE when the table is full. A stream already in it (opened again
// without a close, as after an end of the program) keeps its place.
size_t remember(text_file& file) {
    size_t free_place = NO_PLACE;
    for (size_t place = 0; place < MAX_OPEN_TEXT_FILES; ++place) {
        if (open_files[place] == &file) {
            return place;
        }
        if (open_files[place] == nullptr && free_place == NO_PLACE) {
            free_place = place;
        }
    }
    if (free_place != NO_PLACE) {
        open_files[free_place] = &file;
    }
    return free_place;
}

void forget(text_file& file) {
    for (text_file*& place : open_files) {
        if (place == &file) {
            place = nullptr;
        }
    }
}

// Starts the stream on a handle DOS has opened; when no place is left in
// the table the handle is closed again and the open counts as failed.
bool start_stream(text_file& file, int16_t handle) {
    const size_t place = remember(file);
    if (place == NO_PLACE) {
        pc::file_close(handle);
        return false;
    }
    file.buffer = place_buffers[place];
    file.comparison = nullptr;
    file.handle = handle;
    file.open = true;
    file.at_end = false;
    file.read_failed = false;
    file.write_failed = false;
    file.read_position = 0;
    file.read_length = 0;
    file.write_length = 0;
    return true;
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
        if (file.comparison != nullptr) {
            compare_read(*file.comparison, file.buffer, got);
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

// Hands the waiting bytes to DOS. A short count (a full disk) or an error
// loses them and every later write of the stream.
bool write_buffer_out(text_file& file) {
    if (file.write_length == 0 || file.write_failed) {
        file.write_length = 0;
        return !file.write_failed;
    }
    const int32_t written = pc::file_write(file.handle, file.buffer, file.write_length);
    if (written != static_cast<int32_t>(file.write_length)) {
        file.write_failed = true;
    }
    file.write_length = 0;
    return !file.write_failed;
}

// True for the bytes the text stream treats apart: a line end, a CR that
// may begin one, and the Ctrl-Z that ends the file.
bool is_special(uint8_t byte) {
    return byte == LINE_FEED || byte == CARRIAGE_RETURN || byte == CTRL_Z;
}

// Copies plain bytes straight from the read buffer, as many as the buffer
// holds and the room allows, up to the next special byte; returns how many.
size_t copy_plain_run(text_file& file, char* out, size_t room) {
    const uint16_t available = static_cast<uint16_t>(file.read_length - file.read_position);
    const size_t limit = room < available ? room : available;
    const uint8_t* from = file.buffer + file.read_position;
    size_t count = 0;
    while (count < limit && !is_special(from[count])) {
        out[count] = static_cast<char>(from[count]);
        ++count;
    }
    file.read_position = static_cast<uint16_t>(file.read_position + count);
    return count;
}

}  // namespace

namespace {

bool open_existing(text_file& file, const char* dos_path, pc::open_access access) {
    file.open = false;
    const pc::file_result opened = pc::file_open(dos_path, access);
    if (opened.error != pc::DOS_OK) {
        return false;
    }
    return start_stream(file, opened.handle);
}

}  // namespace

bool open_for_update(text_file& file, const char* dos_path) {
    return open_existing(file, dos_path, pc::open_access::read_write);
}

bool open_for_reading(text_file& file, const char* dos_path) {
    return open_existing(file, dos_path, pc::open_access::read);
}

bool create_for_update(text_file& file, const char* dos_path) {
    file.open = false;
    // DOS opens a file it creates for reading and writing.
    const pc::file_result created = pc::file_create(dos_path);
    if (created.error != pc::DOS_OK) {
        return false;
    }
    return start_stream(file, created.handle);
}

size_t read_line(text_file& file, char* buffer, size_t capacity) {
    size_t count = 0;
    if (file.open) {
        while (count + 1 < capacity) {
            count += copy_plain_run(file, buffer + count, capacity - 1 - count);
            if (count + 1 >= capacity) {
                break;
            }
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
    while (length != 0) {
        size_t produced = 0;
        char* free_space = reinterpret_cast<char*>(file.buffer) + file.write_length;
        const size_t taken = expand_line_ends(data, length, free_space,
                                              TEXT_FILE_BUFFER_SIZE - file.write_length, &produced);
        file.write_length = static_cast<uint16_t>(file.write_length + produced);
        data += taken;
        length -= taken;
        // A full buffer, or one too full for the CR LF of the next line end.
        if (length != 0 && !write_buffer_out(file)) {
            return false;
        }
    }
    if (file.write_length == TEXT_FILE_BUFFER_SIZE) {
        return write_buffer_out(file);
    }
    return true;
}

bool flush_text_file(text_file& file) {
    if (!file.open) {
        return false;
    }
    return write_buffer_out(file);
}

void flush_open_text_files() {
    for (text_file* file : open_files) {
        if (file != nullptr && file->open) {
            write_buffer_out(*file);
        }
    }
}

bool close_file(text_file& file) {
    if (!file.open) {
        return false;
    }
    const bool written = write_buffer_out(file);
    if (file.comparison != nullptr) {
        end_comparison(*file.comparison);
        file.comparison = nullptr;
    }
    file.open = false;
    forget(file);
    return pc::file_close(file.handle) == pc::DOS_OK && written;
}

void compare_while_reading(text_file& file, copy_comparison& comparison) {
    compare_read = compare_with_copy;
    end_comparison = end_copy_comparison;
    file.comparison = &comparison;
}

void release_open_text_files() {
    for (text_file* file : open_files) {
        if (file != nullptr) {
            close_file(*file);
        }
    }
}

}  // namespace console
