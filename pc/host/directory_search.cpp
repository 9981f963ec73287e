// Directory search of the virtual PC (DOS functions 4Eh and 4Fh): the files
// a pattern names, found once at the first call and handed out one by one.
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "pc/host/drives.h"
#include "pc/host/interpreter.h"
#include "pc/pc.h"

namespace pc_host::detail {

namespace {

// Where DOS keeps a search's place in the transfer area: which of our
// searches it is and how many of its files were handed out.
constexpr size_t SEARCH_NUMBER_AT = 0;
constexpr size_t POSITION_AT = 4;

struct search_files {
    std::vector<folder_entry> files;
};

std::vector<search_files>& searches() {
    static std::vector<search_files> all;
    return all;
}

uint32_t read_word32(const pc::directory_search& search, size_t at) {
    uint32_t value;
    std::memcpy(&value, search.reserved + at, sizeof value);
    return value;
}

void write_word32(pc::directory_search* search, size_t at, uint32_t value) {
    std::memcpy(search->reserved + at, &value, sizeof value);
}

void describe(const folder_entry& file, pc::directory_search* search) {
    struct stat status;
    const bool known = ::stat(file.host.c_str(), &status) == 0;
    search->attributes = host_file_is_read_only(file.host) ? pc::FILE_ATTRIBUTE_READ_ONLY : 0;
    search->time = 0;
    search->date = 0;
    search->size = known ? static_cast<uint32_t>(status.st_size) : 0;
    std::memset(search->name, 0, sizeof search->name);
    file.name.copy(search->name, sizeof search->name - 1);
}

uint16_t hand_out(pc::directory_search* search) {
    const uint32_t number = read_word32(*search, SEARCH_NUMBER_AT);
    const uint32_t position = read_word32(*search, POSITION_AT);
    if (number >= searches().size() || position >= searches()[number].files.size()) {
        return pc::DOS_ERROR_NO_MORE_FILES;
    }
    describe(searches()[number].files[position], search);
    write_word32(search, POSITION_AT, position + 1);
    return pc::DOS_OK;
}

}  // namespace

void reset_directory_searches() {
    searches().clear();
}

}  // namespace pc_host::detail

namespace pc {

using namespace pc_host::detail;

uint16_t find_first_file(const char* pattern, directory_search* search) {
    std::memset(search, 0, sizeof *search);
    file_set set = find_files(pattern == nullptr ? "" : pattern, false);
    switch (set.status) {
        case lookup_status::found:
            break;
        case lookup_status::invalid_drive:
        case lookup_status::bad_folder:
            return DOS_ERROR_PATH_NOT_FOUND;
        default:
            return DOS_ERROR_NO_MORE_FILES;
    }
    write_word32(search, SEARCH_NUMBER_AT, static_cast<uint32_t>(searches().size()));
    searches().push_back(search_files{std::move(set.files)});
    return hand_out(search);
}

uint16_t find_next_file(directory_search* search) {
    return hand_out(search);
}

}  // namespace pc
