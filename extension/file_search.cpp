// Find first and find next: the entries of a disc folder that fit a
// pattern and the search attributes, and the volume label.
#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "extension/file_requests.h"
#include "extension/iso_layout.h"

namespace cdx {

namespace {

using dosabi::search::search_block;

constexpr char PATH_SEPARATOR = '\\';
constexpr char LABEL_DOT = '.';
// Entries with these attributes are found only when the search asks for
// them; read-only and archive never keep an entry from being found.
constexpr uint8_t ATTRIBUTES_ASKED_FOR = dosabi::FILE_ATTRIBUTE_HIDDEN |
                                         dosabi::FILE_ATTRIBUTE_SYSTEM |
                                         dosabi::FILE_ATTRIBUTE_DIRECTORY;

// The search block's folder field: the folder's first logical block below,
// the disc's generation in the top byte.
constexpr uint32_t FOLDER_BLOCK_MASK = VOLUME_BLOCKS_LIMIT - 1;
constexpr uint8_t GENERATION_SHIFT = 24;

struct search_state {
    char pattern[dosabi::FCB_NAME_SIZE];
    uint8_t attributes;
    dir_cursor cursor;
};

bool is_wanted(const dir_entry& entry, const search_state& search) {
    return dosabi::fcb_matches(search.pattern, entry.name) &&
           (entry.attributes & ATTRIBUTES_ASKED_FOR & ~search.attributes) == 0;
}

// The next entry of the folder the search wants.
uint16_t search_on(cd_drive& cd, search_state& search, dir_entry* entry) {
    uint16_t result;
    while ((result = next_entry(cd.cache, cd.volume, &search.cursor, entry)) == dosabi::DOS_OK) {
        if (is_wanted(*entry, search)) {
            return dosabi::DOS_OK;
        }
    }
    return result;
}

// The search block DOS keeps between the calls and the found entry after
// it, where DOS hands them to the program; then the found entry again as a
// directory entry in the swappable data area, from which DOS (FreeDOS
// always) fills in the program's copy. DOS may have pointed the transfer
// address into the swappable data area for the call, so the directory
// entry is written last.
void write_found(const cd_drive& cd, pc::far_address block, const search_state& search,
                 const dir_entry& entry, const char* text_name) {
    search_block found = {};
    found.drive = static_cast<uint8_t>(dosabi::search::REMOTE_DRIVE | cd.drive);
    for (uint8_t at = 0; at < dosabi::FCB_NAME_SIZE; ++at) {
        found.pattern[at] = search.pattern[at];
    }
    found.attributes = search.attributes;
    found.directory = search.cursor.block | static_cast<uint32_t>(cd.disc_generation)
                                                << GENERATION_SHIFT;
    found.offset = search.cursor.offset;
    found.found_attribute = entry.attributes;
    found.found_time = entry.dos_time;
    found.found_date = entry.dos_date;
    found.found_size = entry.size;
    for (uint8_t at = 0; at < dosabi::TEXT_NAME_SIZE && text_name[at] != 0; ++at) {
        found.found_name[at] = text_name[at];
    }
    pc::far_copy_out(pc::far_advance(block, 0), &found, sizeof found);

    dosabi::entry::directory_entry directory_entry = {};
    for (uint8_t at = 0; at < dosabi::FCB_NAME_SIZE; ++at) {
        directory_entry.name[at] = entry.name[at];
    }
    directory_entry.attribute = entry.attributes;
    directory_entry.time = entry.dos_time;
    directory_entry.date = entry.dos_date;
    directory_entry.size = entry.size;
    pc::far_copy_out(pc::far_advance(dos_sda, offsetof(sda_layout, found_entry)), &directory_entry,
                     sizeof directory_entry);
}

void write_found(const cd_drive& cd, pc::far_address block, const search_state& search,
                 const dir_entry& entry) {
    char text[dosabi::TEXT_NAME_SIZE];
    dosabi::fcb_to_text(entry.name, text);
    write_found(cd, block, search, entry, text);
}

// The label as DOS reports one: up to 8 characters, a dot, the rest.
uint16_t find_label(const cd_drive& cd, pc::far_address block, search_state& search) {
    if (cd.volume.label[0] == 0) {
        return dosabi::DOS_ERROR_NO_MORE_FILES;
    }
    char text[dosabi::TEXT_NAME_SIZE] = {};
    uint8_t used = 0;
    for (uint8_t at = 0; cd.volume.label[at] != 0; ++at) {
        if (at == dosabi::FCB_BASE_SIZE) {
            text[used++] = LABEL_DOT;
        }
        text[used++] = cd.volume.label[at];
    }
    // As a directory entry: the label's 11 characters, blank-padded.
    dir_entry label = {};
    bool ended = false;
    for (uint8_t at = 0; at < dosabi::FCB_NAME_SIZE; ++at) {
        ended = ended || cd.volume.label[at] == 0;
        label.name[at] = ended ? ' ' : cd.volume.label[at];
    }
    label.attributes = dosabi::FILE_ATTRIBUTE_VOLUME_LABEL;
    search.cursor.offset = search.cursor.size;  // a find next finds no more
    write_found(cd, block, search, label, text);
    return dosabi::DOS_OK;
}

// Splits "D:\DIR\PATTERN" into the folder (NUL-terminated in place) and
// the pattern's 11-byte form.
uint16_t split_search_path(char* path, char** pattern_text, search_state& search) {
    uint8_t last = 0;
    for (uint8_t at = 0; path[at] != 0; ++at) {
        if (path[at] == PATH_SEPARATOR) {
            last = at;
        }
    }
    *pattern_text = path + last + 1;
    uint8_t length = 0;
    while ((*pattern_text)[length] != 0) {
        ++length;
    }
    path[last] = 0;
    return dosabi::pattern_to_fcb(*pattern_text, length, search.pattern)
               ? dosabi::DOS_OK
               : dosabi::DOS_ERROR_PATH_NOT_FOUND;
}

}  // namespace

uint16_t find_first(cd_drive& cd, pc::interrupt_frame&) {
    uint16_t result = refresh_volume(cd);
    if (result != dosabi::DOS_OK) {
        return result;
    }
    char path[dosabi::sda::NAME_SIZE];
    request_path(path);
    search_state search;
    search.attributes =
        dosabi::far_read8(pc::far_advance(dos_sda, offsetof(sda_layout, search_attributes)));
    char* pattern_text;
    result = split_search_path(path, &pattern_text, search);
    dir_entry folder;
    if (result == dosabi::DOS_OK) {
        result = find_path(cd.cache, cd.volume, path_on_disc(path), &folder);
    }
    if (result == dosabi::DOS_ERROR_FILE_NOT_FOUND ||
        (result == dosabi::DOS_OK && (folder.attributes & dosabi::FILE_ATTRIBUTE_DIRECTORY) == 0)) {
        result = dosabi::DOS_ERROR_PATH_NOT_FOUND;
    }
    if (result != dosabi::DOS_OK) {
        return result;
    }
    result = open_folder(cd.cache, cd.volume, folder.layout.block, &search.cursor);
    if (result != dosabi::DOS_OK) {
        return result;
    }
    const pc::far_address block =
        dosabi::far_read32(pc::far_advance(dos_sda, offsetof(sda_layout, dta)));
    if (search.attributes == dosabi::FILE_ATTRIBUTE_VOLUME_LABEL) {
        return find_label(cd, block, search);
    }
    dir_entry entry;
    result = search_on(cd, search, &entry);
    if (result == dosabi::DOS_OK) {
        write_found(cd, block, search, entry);
    }
    return result;
}

uint16_t find_next(cd_drive& cd, pc::interrupt_frame& frame) {
    const pc::far_address block = pc::make_far_address(frame.es, frame.di);
    search_block given;
    pc::far_copy_in(block, &given, sizeof given);
    uint16_t result =
        refresh_same_disc(cd, static_cast<uint8_t>(given.directory >> GENERATION_SHIFT));
    if (result != dosabi::DOS_OK) {
        return result;
    }
    search_state search;
    for (uint8_t at = 0; at < dosabi::FCB_NAME_SIZE; ++at) {
        search.pattern[at] = given.pattern[at];
    }
    search.attributes = given.attributes;
    // The folder comes from the caller's search block: it is opened as
    // every folder is, through its "." record, which also refuses a block
    // that is no folder's or lies past the volume.
    result = open_folder(cd.cache, cd.volume, given.directory & FOLDER_BLOCK_MASK, &search.cursor);
    search.cursor.offset = given.offset;
    dir_entry entry;
    if (result == dosabi::DOS_OK) {
        result = search_on(cd, search, &entry);
    }
    if (result == dosabi::DOS_OK) {
        write_found(cd, block, search, entry);
    }
    return result;
}

}  // namespace cdx
