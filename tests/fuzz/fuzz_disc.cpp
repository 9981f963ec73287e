// The disc and the served drive of the extension's fuzz targets.
#include "tests/fuzz/fuzz_disc.h"

#include <cstring>

#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "extension/file_requests.h"
#include "pc/host/machine.h"

namespace fuzz {

namespace {

constexpr uint16_t SECTOR_NOT_FOUND = 0x08;
constexpr uint32_t STRUCTURES_START = 0x10000;  // SDA to the cache's end
constexpr uint32_t STRUCTURES_END = (uint32_t(CACHE_SEGMENT) << 4) + CACHE_BUFFERS * SECTOR;

uint16_t read_sectors(void*, uint32_t sector, uint16_t count, pc::far_address buffer) {
    for (uint16_t at = 0; at < count; ++at) {
        uint64_t offset = uint64_t(sector + at) * SECTOR;
        if (offset + SECTOR > disc().size()) {
            return SECTOR_NOT_FOUND;
        }
        pc::far_copy_out(pc::far_advance(buffer, uint32_t(at) * SECTOR), disc().data() + offset,
                         uint16_t(SECTOR));
    }
    return 0;
}

bool medium_changed(void*) {
    return false;
}

const cdx::sector_device device = {read_sectors, medium_changed};

}  // namespace

std::vector<uint8_t>& disc() {
    static std::vector<uint8_t> bytes;
    return bytes;
}

cdx::cd_drive& mount_fresh() {
    static cdx::cd_drive cd;
    cd = cdx::cd_drive{};
    uint8_t* memory = pc_host::conventional_memory();
    std::memset(memory + STRUCTURES_START, 0, STRUCTURES_END - STRUCTURES_START);
    cd.drive = DRIVE_D;
    cdx::dos_sda = SDA;
    static cdx::cache_slot slots[CACHE_BUFFERS];
    cdx::cache_init(cd.cache, &device, nullptr,
                    {memory + (uint32_t(CACHE_SEGMENT) << 4), slots, CACHE_BUFFERS});
    dosabi::far_write32(pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, dta)), DTA);
    dosabi::far_write32(
        pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, current_cds)), CDS);
    pc::far_copy_out(CDS, "D:\\", 4);
    return cd;
}

void set_path(const std::string& path) {
    pc::far_copy_out(pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, first_name)),
                     path.c_str(), uint16_t(path.size() + 1));
}

}  // namespace fuzz
