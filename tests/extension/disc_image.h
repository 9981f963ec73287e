// Discs for the extension's tests: a folder tree made into an ISO 9660
// image by xorriso, held in memory and served as the drive's sectors.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "extension/sector_cache.h"

namespace extension_test {

namespace fs = std::filesystem;

// A temporary folder that is removed with the object.
class temp_folder {
  public:
    temp_folder();
    ~temp_folder();
    const fs::path& path() const { return path_; }
    // Writes a file below the folder (making its folders).
    void write(const std::string& relative, const std::string& bytes) const;

  private:
    fs::path path_;
};

// The bytes of an image xorriso makes of the folder (extra arguments go
// before the folder, e.g. "-iso-level", "2").
std::vector<uint8_t> make_image(const fs::path& folder, const std::string& label,
                                const std::vector<std::string>& extra = {});

// Predictable bytes of a given length, different for each seed.
std::string pattern_bytes(size_t length, uint8_t seed);

// The drive the cache reads through: the image's sectors, a count of the
// reads and of the medium-changed questions, a failure to switch on and a
// medium change to report once.
struct fake_drive {
    std::vector<uint8_t> image;
    int reads = 0;
    int sectors_read = 0;
    uint16_t fail_with = 0;  // a DOS error every read gives, 0 for none
    bool changed = false;
    int questions = 0;  // medium-changed questions asked
    // A disc larger than the image: the sectors past it read as zeros.
    bool zeros_past_image = false;
};

fake_drive& drive();
// The device functions over drive(); a fresh drive with this image.
const cdx::sector_device* load_drive(std::vector<uint8_t> image);

// The cache's buffers lie in the host's conventional memory, where the
// drive writes them, from this segment on.
constexpr uint16_t CACHE_SEGMENT = 0x5000;
void init_test_cache(cdx::sector_cache& cache, const cdx::sector_device* device, uint8_t count);

}  // namespace extension_test
