// Finding the startup files and naming them in texts.
#include "startup/startup_names.h"

#include "console/keyboard.h"
#include "console/text.h"
#include "console/text_file.h"
#include "startup/config_prefix.h"
#include "startup/count_of.h"
#include "startup/file_presence.h"
#include "startup/running_dos.h"

namespace startup {

namespace {

constexpr char PATH_SEPARATOR = '\\';
constexpr char EXTENSION_DOT = '.';
constexpr char DRIVE_SEPARATOR = ':';
constexpr char BOOT_DRIVE_LETTER = 'C';
constexpr char NAME_MARK = '@';

// The configuration files a kernel looks for, in its order: FreeDOS reads
// FDCONFIG.SYS and DR-DOS DCONFIG.SYS when it is there, both CONFIG.SYS
// otherwise; every other DOS reads CONFIG.SYS alone, so a leftover
// FDCONFIG.SYS (a dual boot, a disk from another machine) is not its file.
struct config_candidate {
    const char* path;      // as opened
    const char* name;      // below the root, as set_file takes it
    const char* new_path;  // the installer's new copy and backup of it
    const char* backup_path;
    dos_family reader;  // ms_dos: CONFIG.SYS, which every kernel falls back to
};
constexpr char DEFAULT_CONFIG_PATH[] = "c:\\config.sys";
constexpr char DEFAULT_CONFIG[] = "\\CONFIG.SYS";
constexpr config_candidate CONFIG_CANDIDATES[] = {
    {"c:\\fdconfig.sys", "\\FDCONFIG.SYS", "c:\\fdconfig.new", "c:\\fdconfig.zk",
     dos_family::freedos},
    {"c:\\dconfig.sys", "\\DCONFIG.SYS", "c:\\dconfig.new", "c:\\dconfig.zk", dos_family::dr_dos},
    {DEFAULT_CONFIG_PATH, DEFAULT_CONFIG, "c:\\config.new", "c:\\config.zk", dos_family::ms_dos},
};
constexpr char DEFAULT_BATCH[] = "\\AUTOEXEC.BAT";

constexpr startup_names DEFAULT_STEMS = {
    {"\\CONFIG", "SYS", 1},
    {"\\AUTOEXEC", "BAT", 1},
    "",
};

constexpr console::pattern SHELL_KEYWORDS[] = {
    {"shellhigh", 9},
    {"shell", 5},
};
constexpr console::pattern BATCH_OPTION[] = {{"/p=", 3}};

using console::is_blank;

bool ends_value(char c) {
    return is_blank(c) || c == '\n' || c == '\r' || c == '\0';
}

char to_upper(char c) {
    return static_cast<char>(console::to_upper_ascii(static_cast<uint8_t>(c)));
}

char to_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Splits "\FOLDER\NAME.EXT" (capitals, no drive) into the file's parts;
// false when a part does not fit.
bool set_file(startup_file& file, const char* path, size_t length) {
    size_t dot = length;
    size_t name_start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (path[i] == PATH_SEPARATOR) {
            name_start = i + 1;
            dot = length;
        } else if (path[i] == EXTENSION_DOT) {
            dot = i;
        }
    }
    const size_t extension_length = dot < length ? length - dot - 1 : 0;
    if (dot >= STARTUP_STEM_SIZE || extension_length >= STARTUP_EXTENSION_SIZE ||
        dot == name_start) {
        return false;
    }
    for (size_t i = 0; i < dot; ++i) {
        file.stem[i] = to_upper(path[i]);
    }
    file.stem[dot] = '\0';
    for (size_t i = 0; i < extension_length; ++i) {
        file.extension[i] = to_upper(path[dot + 1 + i]);
    }
    file.extension[extension_length] = '\0';
    file.name_start = name_start;
    return true;
}

void set_default(startup_file& file, const char* path) {
    set_file(file, path, console::text_length(path));
}

// The /P= value of a SHELL or SHELLHIGH line ("!" and menu marks allowed
// before the keyword), or nullptr; *length receives its length.
const char* shell_batch(const char* line, size_t length, size_t* value_length) {
    size_t position = config_prefix_length(line, length);
    while (position < length && is_blank(line[position])) {
        ++position;
    }
    size_t which = 0;
    if (console::find_first(line, length, position, SHELL_KEYWORDS, count_of(SHELL_KEYWORDS),
                            &which) != position) {
        return nullptr;
    }
    position += SHELL_KEYWORDS[which].length;
    while (position < length && is_blank(line[position])) {
        ++position;
    }
    if (position >= length || line[position] != '=') {
        return nullptr;
    }
    const size_t option = console::find_first(line, length, position, BATCH_OPTION, 1, nullptr);
    if (option == console::NOT_FOUND) {
        return nullptr;
    }
    const size_t start = option + BATCH_OPTION[0].length;
    size_t end = start;
    while (end < length && !ends_value(line[end])) {
        ++end;
    }
    *value_length = end - start;
    return end > start ? line + start : nullptr;
}

void refuse_batch(const char* value, size_t length) {
    const size_t kept = length < STARTUP_STEM_SIZE ? length : STARTUP_STEM_SIZE - 1;
    console::copy_bytes(names.refused_batch, value, kept);
}

// Takes the batch a /P= value names: on C: (or with no drive), from the
// root when no folder is given. Anything else is refused whole.
names_outcome take_batch(const char* value, size_t length) {
    const char* path_part = value;
    size_t path_length = length;
    if (length >= 2 && value[1] == DRIVE_SEPARATOR) {
        path_part += 2;
        path_length -= 2;
    }
    char path[STARTUP_STEM_SIZE + STARTUP_EXTENSION_SIZE];
    size_t used = 0;
    if (path_length == 0 || path_part[0] != PATH_SEPARATOR) {
        path[used++] = PATH_SEPARATOR;
    }
    const bool on_boot_drive = path_part == value || to_upper(value[0]) == BOOT_DRIVE_LETTER;
    if (!on_boot_drive || used + path_length >= sizeof path) {
        refuse_batch(value, length);
        return names_outcome::batch_refused;
    }
    console::copy_bytes(path + used, path_part, path_length);
    if (!set_file(names.batch, path, used + path_length)) {
        set_default(names.batch, DEFAULT_BATCH);
        refuse_batch(value, length);
        return names_outcome::batch_refused;
    }
    return names_outcome::found;
}

// The configuration file's first SHELL line with /P= decides the batch.
names_outcome find_batch(const char* config_path) {
    static console::text_file file;
    static char line[console::LINE_BUFFER_SIZE];
    set_default(names.batch, DEFAULT_BATCH);
    if (!console::open_for_reading(file, config_path)) {
        return names_outcome::found;
    }
    names_outcome outcome = names_outcome::found;
    for (;;) {
        const size_t length = console::read_line(file, line, sizeof line);
        if (length == 0) {
            break;
        }
        size_t value_length = 0;
        const char* value = shell_batch(line, length, &value_length);
        if (value != nullptr) {
            outcome = take_batch(value, value_length);
            break;
        }
    }
    console::close_file(file);
    return outcome;
}

const startup_file& file_of(char token) {
    const char upper = to_upper(token);
    return upper == 'C' || upper == 'N' || upper == 'S' ? names.config : names.batch;
}

// The text a mark stands for, or nullptr when the character after "@" is no
// mark.
const char* mark_text(char token) {
    const startup_file& file = file_of(token);
    switch (to_upper(token)) {
        case 'C':
        case 'B':
            return file.stem;
        case 'N':
        case 'M':
            return file.stem + file.name_start;
        case 'S':
        case 'T':
            return file.extension;
        default:
            return nullptr;
    }
}

bool same_text(const char* a, const char* b) {
    const size_t length = console::text_length(a);
    return length == console::text_length(b) && console::begins_with(a, length, b, length);
}

bool is_small_mark(char token) {
    return token >= 'a' && token <= 'z';
}

}  // namespace

startup_names names = DEFAULT_STEMS;

void use_default_names() {
    names = DEFAULT_STEMS;
}

bool names_are_default() {
    return same_text(names.config.stem, DEFAULT_STEMS.config.stem) &&
           same_text(names.config.extension, DEFAULT_STEMS.config.extension) &&
           same_text(names.batch.stem, DEFAULT_STEMS.batch.stem) &&
           same_text(names.batch.extension, DEFAULT_STEMS.batch.extension);
}

namespace {

// A configuration file this DOS reads: it is there, or an installation was
// cut short between deleting it and renaming its new copy (the file is
// still the one this DOS reads, and its backup holds its text). Gives the
// file to read the SHELL line from, or nullptr.
const char* config_in_use(const config_candidate& candidate) {
    if (opens_for_reading(candidate.path)) {
        return candidate.path;
    }
    if (file_missing(candidate.path) && opens_for_reading(candidate.new_path) &&
        opens_for_reading(candidate.backup_path)) {
        return candidate.backup_path;
    }
    return nullptr;
}

}  // namespace

names_outcome find_startup_names() {
    names.refused_batch[0] = '\0';
    const dos_family family = running_dos();
    for (const config_candidate& candidate : CONFIG_CANDIDATES) {
        const bool read_here = candidate.reader == family || candidate.reader == dos_family::ms_dos;
        const char* read_path = read_here ? config_in_use(candidate) : nullptr;
        if (read_path != nullptr) {
            set_default(names.config, candidate.name);
            return find_batch(read_path);
        }
    }
    // No configuration file at all: CONFIG.SYS, which zkinst creates.
    set_default(names.config, DEFAULT_CONFIG);
    return find_batch(DEFAULT_CONFIG_PATH);
}

size_t expand_names(const char* pattern, char* out, size_t capacity) {
    size_t used = 0;
    for (size_t i = 0; pattern[i] != '\0' && used + 1 < capacity; ++i) {
        const char* text = pattern[i] == NAME_MARK ? mark_text(pattern[i + 1]) : nullptr;
        if (text == nullptr) {
            out[used++] = pattern[i];
            continue;
        }
        const bool small = is_small_mark(pattern[i + 1]);
        for (size_t j = 0; text[j] != '\0' && used + 1 < capacity; ++j) {
            out[used++] = small ? to_lower(text[j]) : text[j];
        }
        ++i;
    }
    out[used] = '\0';
    return used;
}

}  // namespace startup

namespace startup {

const char* named(const char* pattern) {
    static char texts[NAMED_TEXT_SLOTS][NAMED_TEXT_SIZE];
    static size_t next = 0;
    char* text = texts[next];
    next = (next + 1) % NAMED_TEXT_SLOTS;
    expand_names(pattern, text, NAMED_TEXT_SIZE);
    return text;
}

}  // namespace startup
