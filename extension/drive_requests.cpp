// Requests about the drive as a whole: its current directory and its
// space.
#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "extension/file_requests.h"

namespace cdx {

namespace {

// DOS counts clusters in 16 bits; a disc of more sectors reports larger
// clusters.
constexpr uint32_t CLUSTER_COUNT_LIMIT = 0xFFFF;
// The highest power of two a uint8_t holds: one more doubling would wrap to 0 and the next
// division would be by zero.
constexpr uint8_t LARGEST_CLUSTER = 128;  // sectors

}  // namespace

uint16_t change_directory(cd_drive& cd, pc::interrupt_frame&) {
    char path[dosabi::sda::NAME_SIZE];
    dir_entry entry;
    const uint16_t result = find_request_path(cd, path, &entry);
    // A missing name and a plain file both count as a bad path; the entry is read only after a
    // successful search. Other errors go back unchanged, for the dispatcher's critical error
    // retry.
    if (result == dosabi::DOS_ERROR_FILE_NOT_FOUND ||
        (result == dosabi::DOS_OK && (entry.attributes & dosabi::FILE_ATTRIBUTE_DIRECTORY) == 0)) {
        return dosabi::DOS_ERROR_PATH_NOT_FOUND;
    }
    if (result != dosabi::DOS_OK) {
        return result;
    }
    uint8_t length = 0;
    while (path[length] != 0) {
        ++length;
    }
    // The NUL is copied too, so a path of exactly PATH_SIZE characters is already too long.
    if (length >= dosabi::cds::PATH_SIZE) {
        return dosabi::DOS_ERROR_PATH_NOT_FOUND;
    }
    pc::far_address cds =
        dosabi::far_read32(pc::far_advance(dos_sda, offsetof(sda_layout, current_cds)));
    pc::far_copy_out(pc::far_advance(cds, offsetof(dosabi::cds::current_directory, path)), path,
                     static_cast<uint16_t>(length + 1));
    return dosabi::DOS_OK;
}

uint16_t disk_space(cd_drive& cd, pc::interrupt_frame& frame) {
    const uint16_t result = refresh_volume(cd);
    if (result != dosabi::DOS_OK) {
        return result;
    }
    uint8_t sectors_per_cluster = 1;
    // 100000 sectors exceed the limit at 1 sector a cluster, so the size doubles to 2 and 50000
    // clusters are reported.
    while (cd.volume.sectors / sectors_per_cluster > CLUSTER_COUNT_LIMIT &&
           sectors_per_cluster < LARGEST_CLUSTER) {
        sectors_per_cluster = static_cast<uint8_t>(sectors_per_cluster * 2);
    }
    const uint32_t clusters = cd.volume.sectors / sectors_per_cluster;
    frame.ax = sectors_per_cluster;
    // A count still too large at the biggest cluster is capped, as the cast alone would keep only
    // its low 16 bits.
    frame.bx =
        static_cast<uint16_t>(clusters > CLUSTER_COUNT_LIMIT ? CLUSTER_COUNT_LIMIT : clusters);
    frame.cx = SECTOR_SIZE;
    frame.dx = 0;  // nothing free on a disc
    return dosabi::DOS_OK;
}

}  // namespace cdx
