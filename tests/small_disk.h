// A small file system of a chosen size on a host folder (a tmpfs), so a
// test can fill a disk to any level. Mounting needs root; a test without
// it skips.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zk_test {

constexpr size_t SMALL_DISK_PAGE = 4096;  // tmpfs counts whole pages

class small_disk {
  public:
    // Mounts a tmpfs of `pages` pages on the folder; mounted() tells.
    small_disk(const std::filesystem::path& folder, size_t pages) : folder_(folder) {
        const std::string options = "size=" + std::to_string(pages * SMALL_DISK_PAGE);
        mounted_ =
            geteuid() == 0 && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~small_disk() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    small_disk(const small_disk&) = delete;
    small_disk& operator=(const small_disk&) = delete;

    bool mounted() const { return mounted_; }

    // Takes this many pages with a file of its own.
    void fill_pages(const std::string& name, size_t pages) const {
        std::ofstream out(folder_ / name, std::ios::binary);
        const std::string page(SMALL_DISK_PAGE, 'f');
        for (size_t i = 0; i < pages; ++i) {
            out << page;
        }
    }

  private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

}  // namespace zk_test
