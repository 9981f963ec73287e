// The redirector's requests with forged contents: the input is a series of
// requests, each with its subfunction, CX, and what it forges of the path
// in the swappable data area, the search attributes, the SFT and the
// search block. The disc is a sound one. No request may write anywhere but
// DOS's structures, the caller's transfer area (as long as CX asks) and
// the cache's buffers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "extension/file_requests.h"
#include "pc/host/machine.h"
#include "tests/extension/iso_builder.h"
#include "tests/fuzz/fuzz_disc.h"
#include "tests/fuzz/memory_watch.h"

namespace {

constexpr uint8_t SUBFUNCTIONS[] = {cdx::REQUEST_INSTALLATION_CHECK,
                                    cdx::REQUEST_REMOVE_DIRECTORY,
                                    cdx::REQUEST_MAKE_DIRECTORY,
                                    cdx::REQUEST_CHANGE_DIRECTORY,
                                    cdx::REQUEST_CLOSE,
                                    cdx::REQUEST_COMMIT,
                                    cdx::REQUEST_READ,
                                    cdx::REQUEST_WRITE,
                                    cdx::REQUEST_DISK_SPACE,
                                    cdx::REQUEST_GET_ATTRIBUTES,
                                    cdx::REQUEST_OPEN,
                                    cdx::REQUEST_FIND_FIRST,
                                    cdx::REQUEST_FIND_NEXT,
                                    cdx::REQUEST_SEEK_FROM_END,
                                    cdx::REQUEST_EXTENDED_OPEN};
constexpr uint8_t FORGE_PATH = 0x01;
constexpr uint8_t FORGE_SFT = 0x02;
constexpr uint8_t FORGE_SEARCH_BLOCK = 0x04;
constexpr uint8_t FORGE_EXTENDED = 0x08;  // the extended open's action and mode
constexpr uint8_t ES_DI_AT_DTA = 0x10;    // else at the SFT
constexpr uint32_t SFT_BYTES = 0x40;
constexpr uint32_t SDA_BYTES = 0x300;
constexpr uint32_t CDS_BYTES = 0x60;
constexpr uint32_t STACK_BYTES = 0x10;
constexpr uint32_t PATH_BYTES = 100;

// The input, read from the front; zeros once it is used up.
struct input {
    const uint8_t* data;
    size_t size;
    uint8_t byte() {
        if (size == 0) {
            return 0;
        }
        --size;
        return *data++;
    }
    void bytes(uint8_t* to, size_t count) {
        for (size_t at = 0; at < count; ++at) {
            to[at] = byte();
        }
    }
};

void build_disc() {
    using extension_test::iso_record;
    extension_test::iso_builder disc;
    disc.primary(16, 80, {std::string(1, '\0'), 20, 2048, extension_test::RECORD_FOLDER});
    disc.descriptor(17, 255);
    disc.folder(20, 2048, 20,
                {{"README.TXT;1", 30, 13},
                 {"BIG.BIN;1", 31, 9000},
                 {"SUB", 40, 2048, extension_test::RECORD_FOLDER}});
    disc.folder(40, 2048, 20, {{"INNER.TXT;1", 41, 5}});
    disc.data(30, "hello, disc\r\n");
    disc.data(31, std::string(9000, 'B'));
    disc.data(41, "inner");
    fuzz::disc() = disc.image(80);
}

bool inside(uint32_t at, pc::far_address start, uint32_t bytes) {
    uint32_t from = pc::linear_address(start);
    return at >= from && at < from + bytes;
}

void check_writes(const fuzz::memory_watch& watch, uint16_t cx) {
    uint32_t cache_start = uint32_t(fuzz::CACHE_SEGMENT) << 4;
    uint32_t dta_bytes =
        cx > sizeof(dosabi::search::search_block) ? cx : sizeof(dosabi::search::search_block);
    long at = watch.first_refused_change([&](uint32_t linear) {
        return inside(linear, fuzz::SDA, SDA_BYTES) || inside(linear, fuzz::CDS, CDS_BYTES) ||
               inside(linear, fuzz::SFT, SFT_BYTES) || inside(linear, fuzz::DTA, dta_bytes) ||
               inside(linear, fuzz::STACK, STACK_BYTES) ||
               (linear >= cache_start && linear < cache_start + fuzz::CACHE_BUFFERS * fuzz::SECTOR);
    });
    if (at >= 0) {
        std::fprintf(stderr, "fuzz_redirector: a request wrote at linear %05lX\n", at);
        std::abort();
    }
}

void forge(input& in, uint8_t what) {
    if ((what & FORGE_PATH) != 0) {
        char path[PATH_BYTES + 1] = {'D', ':'};
        uint8_t length = uint8_t(in.byte() % (PATH_BYTES - 2));
        in.bytes(reinterpret_cast<uint8_t*>(path + 2), length);
        pc::far_copy_out(
            pc::far_advance(fuzz::SDA, offsetof(dosabi::sda::swappable_data_area, first_name)),
            path, PATH_BYTES + 1);
        dosabi::far_write8(pc::far_advance(fuzz::SDA, offsetof(dosabi::sda::swappable_data_area,
                                                               search_attributes)),
                           in.byte());
    }
    if ((what & FORGE_SFT) != 0) {
        uint8_t sft[SFT_BYTES];
        in.bytes(sft, sizeof sft);
        pc::far_copy_out(fuzz::SFT, sft, sizeof sft);
    }
    if ((what & FORGE_SEARCH_BLOCK) != 0) {
        uint8_t block[sizeof(dosabi::search::search_block)];
        in.bytes(block, sizeof block);
        pc::far_copy_out(fuzz::DTA, block, sizeof block);
    }
    if ((what & FORGE_EXTENDED) != 0) {
        uint8_t fields[4];
        in.bytes(fields, sizeof fields);
        pc::far_copy_out(
            pc::far_advance(fuzz::SDA, offsetof(dosabi::sda::swappable_data_area, extended_action)),
            fields, 2);
        pc::far_copy_out(
            pc::far_advance(fuzz::SDA, offsetof(dosabi::sda::swappable_data_area, extended_mode)),
            fields + 2, 2);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool built = false;
    if (!built) {
        build_disc();
        built = true;
    }
    cdx::cd_drive& cd = fuzz::mount_fresh();
    input in{data, size};
    static fuzz::memory_watch watch;
    for (int turn = 0; turn < 16 && in.size > 0; ++turn) {
        uint8_t subfunction = SUBFUNCTIONS[in.byte() % sizeof SUBFUNCTIONS];
        uint8_t what = in.byte();
        uint16_t cx = uint16_t(in.byte() | in.byte() << 8);
        forge(in, what);
        dosabi::far_write32(
            pc::far_advance(fuzz::SDA, offsetof(dosabi::sda::swappable_data_area, dta)), fuzz::DTA);
        watch.take();
        fuzz::answer a =
            fuzz::request(cd, subfunction, (what & ES_DI_AT_DTA) != 0 ? fuzz::DTA : fuzz::SFT, cx);
        check_writes(watch, cx);
        if (a.handled && a.carry && a.frame.ax == 0) {
            std::fprintf(stderr, "fuzz_redirector: an error answered with code 0\n");
            std::abort();
        }
    }
    return 0;
}
