// Writes the fuzz targets' seed corpus: small discs laid out by hand (one
// for each kind of hostile disc the extension was mended for), request
// series and option lines.
//
//   fuzz_seed_corpus <folder>     (normally tests/fuzz/corpus)
//
// A disc is written as the pieces the iso_image target patches a disc of
// zeros with: the runs of its bytes that are not zero.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dosabi/device_request.h"
#include "tests/extension/iso_builder.h"

namespace {

namespace fs = std::filesystem;
using extension_test::iso_builder;
using extension_test::iso_record;
using extension_test::RECORD_FOLDER;

constexpr size_t SECTOR = 2048;
constexpr uint32_t ROOT = 20;

fs::path out;

void write(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::create_directories(out / target);
    std::ofstream(out / target / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void put16(std::vector<uint8_t>& bytes, size_t value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

// Runs of bytes that are not zero, split where 8 zeros or a sector's end
// come between them.
std::vector<uint8_t> pieces_of(const std::vector<uint8_t>& image) {
    std::vector<uint8_t> pieces;
    size_t at = 0;
    while (at < image.size()) {
        if (image[at] == 0) {
            ++at;
            continue;
        }
        size_t end = at;
        size_t sector_end = (at / SECTOR + 1) * SECTOR;
        for (size_t zeros = 0; end < sector_end && zeros < 8; ++end) {
            zeros = image[end] == 0 ? zeros + 1 : 0;
        }
        while (image[end - 1] == 0) {
            --end;
        }
        put16(pieces, at / SECTOR);
        put16(pieces, at % SECTOR);
        put16(pieces, end - at);
        pieces.insert(pieces.end(), image.begin() + long(at), image.begin() + long(end));
        at = end;
    }
    return pieces;
}

void write_image(const std::string& name, const std::vector<uint8_t>& image) {
    write("iso_image", name, pieces_of(image));
}

void write_disc(const std::string& name, const iso_builder& disc) {
    write_image(name, disc.image());
}

iso_record self(uint32_t block) {
    return {std::string(1, '\0'), block, 2048, RECORD_FOLDER};
}

iso_builder with_root(const std::vector<iso_record>& entries, uint32_t volume = 40,
                      uint16_t block_size = 2048, uint32_t root = ROOT) {
    iso_builder disc(block_size);
    disc.primary(16, volume, self(root));
    disc.descriptor(17, 255);
    disc.folder(root, 2048, root, entries);
    return disc;
}

void discs() {
    iso_builder plain = with_root({{"README.TXT;1", 21, 13}, {"SUB", 22, 2048, RECORD_FOLDER}});
    plain.folder(22, 2048, ROOT, {{"INNER.TXT;1", 23, 5}});
    plain.data(21, "hello, disc\r\n");
    plain.data(23, "inner");
    write_disc("plain", plain);

    iso_record ear = {"EAR.TXT;1", 21, 100, 0, 1};
    iso_record woven = {"WOVEN.BIN;1", 23, 5000, 0, 0, 1, 1};
    iso_builder attributes = with_root({ear, woven});
    attributes.data(21, "EXTENDED ATTRIBUTES");
    attributes.data(22, "the data after them");
    for (uint32_t block = 0; block < 3; ++block) {
        attributes.data(23 + 2 * block, "file unit " + std::to_string(block));
        attributes.data(24 + 2 * block, "a gap");
    }
    write_disc("attribute_record_and_interleaving", attributes);

    iso_builder many = with_root({{"FILE.TXT;1", 61, 4}}, 70, 2048, 60);
    for (uint32_t sector = 16; sector < 49; ++sector) {
        many.descriptor(sector, 2);
    }
    many.primary(49, 70, self(60));
    many.descriptor(50, 255);
    many.data(61, "file");
    write_disc("primary_behind_33_descriptors", many);

    iso_builder no_size = with_root({{"FILE.TXT;1", 21, 4}}, 0);
    no_size.data(21, "file");
    write_disc("volume_size_0", no_size);

    iso_builder small = with_root({{"FILE.TXT;1", 4 * 21 + 1, 4}}, 4 * 30, 512, 4 * ROOT + 3);
    small.data(4 * 21 + 1, "file");
    write_disc("blocks_of_512", small);

    iso_builder lengths = with_root({{"SUB", 22, 2048, RECORD_FOLDER}});
    lengths.folder(22, 4096, ROOT, {{"SEEN.TXT;1", 24, 4}});
    lengths.folder(23, 0, 0, {});
    std::vector<uint8_t> image = lengths.image(30);
    std::vector<uint8_t> ghost = extension_test::record_bytes({"GHOST.TXT;1", 25, 5});
    std::copy(ghost.begin(), ghost.end(), image.begin() + 23 * 2048);
    write_image("folder_lengths_disagree", image);

    iso_builder deep =
        with_root({{"D01", 21, 2048, RECORD_FOLDER}, {"LOOP", ROOT, 2048, RECORD_FOLDER}}, 80);
    for (uint32_t level = 1; level <= 40; ++level) {
        char name[4];
        std::snprintf(name, sizeof name, "D%02u", unsigned(level + 1));
        std::vector<iso_record> inner;
        if (level < 40) {
            inner.push_back({name, 21 + level, 2048, RECORD_FOLDER});
        }
        deep.folder(20 + level, 2048, level == 1 ? ROOT : 19 + level, inner);
    }
    write_disc("deep_and_looping_folders", deep);

    // "R" the folder and "r;1" the file give DOS one name; "B.TXT;1" and
    // "b.txt;2" too.
    iso_builder twins = with_root(
        {{"B.TXT;1", 21, 5}, {"R", 22, 2048, RECORD_FOLDER}, {"b.txt;2", 23, 6}, {"r;1", 24, 4}});
    twins.folder(22, 2048, ROOT, {});
    twins.data(21, "first");
    twins.data(23, "second");
    twins.data(24, "file");
    write_disc("two_records_one_name", twins);

    iso_builder dvd = with_root({{"BIG", 21, 0xFFFFFFFF, RECORD_FOLDER}}, (1u << 21) + 64);
    dvd.folder(21, 0xFFFFFFFF, ROOT, {{"FILE.TXT;1", 22, 4}});
    write_disc("folder_of_4_gb_on_a_dvd", dvd);
}

void requests() {
    // Find first "*.*" then find next; open README.TXT and read it.
    std::vector<uint8_t> find = {11,   0x01, 0,    0, 3, '\\', '*',  '.', '*',
                                 0x16, 12,   0x10, 0, 0, 12,   0x10, 0,   0};
    write("redirector", "find_all", find);
    std::vector<uint8_t> read = {10,  0x01, 0,   0,   11,  '\\', 'R', 'E',  'A',  'D', 'M',
                                 'E', '.',  'T', 'X', 'T', 0,    6,   0x00, 0x00, 0x10};
    write("redirector", "open_and_read", read);

    dosabi::read_request sectors{};
    sectors.header.length = sizeof sectors;
    sectors.header.command = dosabi::COMMAND_READ_LONG;
    sectors.transfer_address = 0x20000000;
    sectors.sector_count = 2;
    sectors.start_sector = 16;
    dosabi::read_request top = sectors;
    top.transfer_address = 0xFFFFF801;  // one byte more than fits below FFFF:FFFF
    top.sector_count = 1;
    dosabi::ioctl_request changed{};
    changed.header.length = sizeof changed;
    changed.header.command = dosabi::COMMAND_IOCTL_INPUT;
    changed.transfer_address = 0x30000000;
    changed.length = 2;
    auto bytes_of = [](const auto& request) {
        std::vector<uint8_t> bytes(dosabi::LARGEST_REQUEST, 0);
        std::memcpy(bytes.data(), &request, sizeof request);
        return bytes;
    };
    write("driver_requests", "read_long", bytes_of(sectors));
    write("driver_requests", "read_long_past_ffff_ffff", bytes_of(top));
    write("driver_requests", "ioctl_input", bytes_of(changed));
}

void option_lines() {
    const char* lines[][2] = {
        {"driver_line", "C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0 /Q /I:3"},
        {"driver_reserved_name", "ZKCD_DRV.SYS /D:CON"},
        {"extension_line", "/D:TORV_ZK0 /M:12 /L:E /V"},
        {"extension_quiet", "/Q/L:f /D:mscd001"},
    };
    for (const auto& line : lines) {
        write("options", line[0], std::vector<uint8_t>(line[1], line[1] + std::strlen(line[1])));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_corpus FOLDER\n");
        return 2;
    }
    out = argv[1];
    discs();
    requests();
    option_lines();
    return 0;
}
