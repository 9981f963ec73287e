// Discs for the extension's tests.
#include "tests/extension/disc_image.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "pc/host/machine.h"
#include "pc/pc.h"

namespace extension_test {

temp_folder::temp_folder() {
    std::string pattern = (fs::temp_directory_path() / "corelcdx-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no temporary folder");
    }
    path_ = pattern;
}

temp_folder::~temp_folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void temp_folder::write(const std::string& relative, const std::string& bytes) const {
    fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<uint8_t> make_image(const fs::path& folder, const std::string& label,
                                const std::vector<std::string>& extra) {
    fs::path image = folder.string() + ".iso";
    std::vector<std::string> arguments = {ZK_XORRISO, "-as", "mkisofs", "-quiet",
                                          "-V",       label, "-o",      image.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(folder.string());
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        // Its banner would only clutter the test log; a failure shows as
        // the exit status.
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("xorriso failed");
    }
    std::ifstream in(image, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    fs::remove(image);
    return bytes;
}

std::string pattern_bytes(size_t length, uint8_t seed) {
    std::string bytes(length, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 16);
    }
    return bytes;
}

fake_drive& drive() {
    static fake_drive the_drive;
    return the_drive;
}

namespace {

uint16_t read_sectors(void* handle, uint32_t sector, uint16_t count, pc::far_address buffer) {
    fake_drive& d = *static_cast<fake_drive*>(handle);
    ++d.reads;
    d.sectors_read += count;
    if (d.fail_with != 0) {
        return d.fail_with;
    }
    for (uint16_t at = 0; at < count; ++at) {
        size_t offset = size_t(sector + at) * cdx::SECTOR_SIZE;
        static const uint8_t zeros[cdx::SECTOR_SIZE] = {};
        const uint8_t* bytes = d.image.data() + offset;
        if (offset + cdx::SECTOR_SIZE > d.image.size()) {
            if (!d.zeros_past_image) {
                return 0x08;  // sector not found
            }
            bytes = zeros;
        }
        pc::far_copy_out(pc::far_advance(buffer, uint32_t(at) * cdx::SECTOR_SIZE), bytes,
                         cdx::SECTOR_SIZE);
    }
    return 0;
}

bool medium_changed(void* handle) {
    fake_drive& d = *static_cast<fake_drive*>(handle);
    ++d.questions;
    const bool changed = d.changed;
    d.changed = false;
    return changed;
}

const cdx::sector_device fake_device = {read_sectors, medium_changed};

}  // namespace

void init_test_cache(cdx::sector_cache& cache, const cdx::sector_device* device, uint8_t count) {
    uint8_t* memory = pc_host::conventional_memory();
    static cdx::cache_slot slots[cdx::CACHE_BUFFERS_MAX];
    cdx::cache_memory buffers = {memory + (uint32_t(CACHE_SEGMENT) << 4), slots, count};
    cdx::cache_init(cache, device, &drive(), buffers);
}

const cdx::sector_device* load_drive(std::vector<uint8_t> image) {
    drive() = fake_drive{};
    drive().image = std::move(image);
    return &fake_device;
}

}  // namespace extension_test
