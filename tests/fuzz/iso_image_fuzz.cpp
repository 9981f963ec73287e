// A hostile disc. The input patches a disc of zeros: pieces of
// [sector (2 bytes), offset in it (2 bytes), length (2 bytes), bytes], all
// little-endian, the disc as long as the last sector patched (at most 1 MB)
// and the sector-sized pieces free to run on into the next sector. The
// whole tree is walked as DIR /S walks it, through find first and find
// next, and every file found is opened and read through the read request.
// No folder may be served deeper than DOS's 66 characters or through a
// path that passes the same folder twice. Every name listed must open,
// with the size listed. Every byte a read
// answers as the file's data must be the disc's byte at the place the
// file's directory record gives it, decoded here from the record's bytes
// (extended attribute record skipped, file units and gaps followed); a
// read that answers bytes the disc does not have stops the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "extension/file_requests.h"
#include "tests/fuzz/fuzz_disc.h"

namespace {

constexpr uint32_t LARGEST_DISC = 512;  // sectors
constexpr size_t PIECE_HEADER = 6;
constexpr size_t RECORD_FIXED = 33;        // a directory record up to its identifier
constexpr uint8_t FIND_EVERYTHING = 0x16;  // hidden, system and folders too
// Deeper than any folder DOS can name, so that a walk that goes on
// reaches the checks of check_folder.
constexpr int DEEPEST = 40;
constexpr size_t DOS_FOLDER_PATH_LIMIT = 66;  // "D:" and 64 more
constexpr int ENTRY_BUDGET = 400;
constexpr uint32_t READ_BUDGET = 256 * 1024;
constexpr uint16_t READ_SIZES[] = {1, 2047, 4096, 60000, 2048};

struct walk_state {
    cdx::cd_drive* cd;
    int entries = 0;
    uint32_t read = 0;
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_iso_image: %s\n", what.c_str());
    std::abort();
}

// The disc's byte for byte `position` of the file, by the record's layout
// alone; -1 when the disc has no such byte.
int expected_byte(const cdx::iso_volume& volume, const cdx::file_layout& file, uint32_t position) {
    uint64_t block_bytes = uint64_t(1) << volume.block_shift;
    uint64_t block = position / block_bytes;
    uint64_t logical = file.unit == 0 ? file.block + block
                                      : file.block + block / file.unit * (file.unit + file.gap) +
                                            block % file.unit;
    uint64_t at = logical * block_bytes + position % block_bytes;
    return at < fuzz::disc().size() ? fuzz::disc()[at] : -1;
}

// The file's layout read from its directory record's bytes on the disc, as
// the standard lays the record out, apart from the reader's decoding: the
// data after the extended attribute record, file units and gaps.
cdx::file_layout layout_of_record(const cdx::iso_volume& volume, const cdx::dir_cursor& where) {
    uint64_t at = (uint64_t(where.block) << volume.block_shift) + where.record;
    if (at + RECORD_FIXED > fuzz::disc().size()) {
        fail("a file's record lies past the disc");
    }
    const uint8_t* record = fuzz::disc().data() + at;
    uint32_t extent = uint32_t(record[2]) | uint32_t(record[3]) << 8 | uint32_t(record[4]) << 16 |
                      uint32_t(record[5]) << 24;
    cdx::file_layout layout;
    layout.block = extent + record[1];
    layout.unit = record[26];
    layout.gap = layout.unit != 0 ? record[27] : 0;
    return layout;
}

void check_file(walk_state& state, const std::string& path, uint32_t listed_size) {
    fuzz::set_path(path);
    dosabi::far_write16(pc::far_advance(fuzz::STACK, dosabi::STACK_PARAMETER), 0);
    dosabi::far_write16(pc::far_advance(fuzz::SFT, offsetof(dosabi::sft::file_entry, handle_count)),
                        1);
    if (fuzz::request(*state.cd, cdx::REQUEST_OPEN).carry) {
        fail("listed but does not open: " + path);
    }
    cdx::dir_entry entry;
    cdx::dir_cursor where;
    if (cdx::find_path(state.cd->cache, state.cd->volume, path.c_str() + 2, &entry, &where) != 0 ||
        where.size == 0) {
        fail("opened but not found: " + path);
    }
    cdx::file_layout layout = layout_of_record(state.cd->volume, where);
    uint32_t size =
        dosabi::far_read32(pc::far_advance(fuzz::SFT, offsetof(dosabi::sft::file_entry, size)));
    if (size != entry.size || size != listed_size) {
        fail("the SFT's size is not the record's or the listing's: " + path);
    }
    dosabi::far_write32(pc::far_advance(fuzz::SDA, offsetof(dosabi::sda::swappable_data_area, dta)),
                        fuzz::BUFFER);
    for (int turn = 0; state.read < READ_BUDGET; ++turn) {
        uint32_t position = dosabi::far_read32(
            pc::far_advance(fuzz::SFT, offsetof(dosabi::sft::file_entry, position)));
        uint16_t asked = READ_SIZES[turn % (sizeof READ_SIZES / sizeof READ_SIZES[0])];
        fuzz::answer a = fuzz::request(*state.cd, cdx::REQUEST_READ, fuzz::SFT, asked);
        if (a.carry || a.frame.cx == 0) {
            break;
        }
        if (a.frame.cx > asked || position + a.frame.cx > size) {
            fail("a read answered more than was asked or the file holds: " + path);
        }
        std::vector<uint8_t> got(a.frame.cx);
        pc::far_copy_in(fuzz::BUFFER, got.data(), a.frame.cx);
        for (uint32_t at = 0; at < got.size(); ++at) {
            int want = expected_byte(state.cd->volume, layout, position + at);
            if (want != got[at]) {
                fail("byte " + std::to_string(position + at) + " of " + path +
                     " is not the disc's");
            }
        }
        state.read += a.frame.cx;
    }
    dosabi::far_write32(pc::far_advance(fuzz::SDA, offsetof(dosabi::sda::swappable_data_area, dta)),
                        fuzz::DTA);
}

struct found {
    std::string name;
    uint8_t attributes;
    uint32_t size;
};

// A folder served must lie within DOS's 66 characters of a current
// directory and be reached without passing the same folder twice.
void check_folder(walk_state& state, const std::string& folder, std::vector<uint32_t>& chain) {
    if (folder.size() > DOS_FOLDER_PATH_LIMIT) {
        fail("a folder deeper than 66 characters is served: " + folder);
    }
    cdx::dir_entry entry;
    std::string on_disc = folder.size() == 2 ? "\\" : folder.substr(2);
    if (cdx::find_path(state.cd->cache, state.cd->volume, on_disc.c_str(), &entry) != 0) {
        fail("a folder listed but not found: " + folder);
    }
    for (uint32_t block : chain) {
        if (block == entry.layout.block) {
            fail("a folder served through a path that passes it twice: " + folder);
        }
    }
    chain.push_back(entry.layout.block);
}

void walk(walk_state& state, const std::string& folder, int depth, std::vector<uint32_t> chain) {
    fuzz::set_path(folder + "\\*.*");
    dosabi::far_write8(
        pc::far_advance(fuzz::SDA, offsetof(dosabi::sda::swappable_data_area, search_attributes)),
        FIND_EVERYTHING);
    std::vector<found> entries;
    fuzz::answer a = fuzz::request(*state.cd, cdx::REQUEST_FIND_FIRST);
    if (!a.carry || a.frame.ax == dosabi::DOS_ERROR_NO_MORE_FILES) {
        check_folder(state, folder, chain);
    }
    while (!a.carry && state.entries++ < ENTRY_BUDGET) {
        char name[dosabi::TEXT_NAME_SIZE] = {};
        pc::far_copy_in(
            pc::far_advance(fuzz::DTA, offsetof(dosabi::search::search_block, found_name)), name,
            sizeof name - 1);
        entries.push_back({name,
                           dosabi::far_read8(pc::far_advance(
                               fuzz::DTA, offsetof(dosabi::search::search_block, found_attribute))),
                           dosabi::far_read32(pc::far_advance(
                               fuzz::DTA, offsetof(dosabi::search::search_block, found_size)))});
        a = fuzz::request(*state.cd, cdx::REQUEST_FIND_NEXT, fuzz::DTA);
    }
    for (const found& entry : entries) {
        if (entry.name == "." || entry.name == ".." || entry.name.empty()) {
            continue;
        }
        std::string path = folder + "\\" + entry.name;
        if ((entry.attributes & dosabi::FILE_ATTRIBUTE_DIRECTORY) == 0) {
            check_file(state, path, entry.size);
        } else if (depth < DEEPEST) {
            walk(state, path, depth + 1, chain);
        }
    }
}

uint16_t load16(const uint8_t* at) {
    return uint16_t(at[0] | at[1] << 8);
}

// The disc the pieces make.
void patch_disc(const uint8_t* data, size_t size) {
    std::vector<uint8_t>& disc = fuzz::disc();
    disc.clear();
    while (size >= PIECE_HEADER) {
        uint32_t sector = load16(data) % LARGEST_DISC;
        uint32_t offset = load16(data + 2) % fuzz::SECTOR;
        size_t length = load16(data + 4);
        data += PIECE_HEADER;
        size -= PIECE_HEADER;
        length = length < size ? length : size;
        size_t at = size_t(sector) * fuzz::SECTOR + offset;
        size_t end = at + length;
        size_t limit = size_t(LARGEST_DISC) * fuzz::SECTOR;
        end = end < limit ? end : limit;
        size_t sectors = (end + fuzz::SECTOR - 1) / fuzz::SECTOR;
        if (disc.size() < sectors * fuzz::SECTOR) {
            disc.resize(sectors * fuzz::SECTOR, 0);
        }
        std::memcpy(disc.data() + at, data, end - at);
        data += length;
        size -= length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    patch_disc(data, size);
    walk_state state;
    state.cd = &fuzz::mount_fresh();
    walk(state, "D:", 0, {});
    return 0;
}
