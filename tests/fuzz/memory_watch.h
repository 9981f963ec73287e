// Which bytes of the virtual PC's conventional memory a request changed:
// a copy taken before, compared with the memory after in blocks, so that
// a fuzz target can check every request against what it may write.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "pc/host/machine.h"
#include "pc/pc.h"

namespace fuzz {

class memory_watch {
  public:
    memory_watch() : before_(pc::CONVENTIONAL_MEMORY_BYTES) {}

    void take() { std::memcpy(before_.data(), pc_host::conventional_memory(), before_.size()); }

    // Calls allowed(linear) for every byte that changed since take() and
    // answers the first one it refuses, or -1.
    template <typename Allowed>
    long first_refused_change(Allowed allowed) const {
        const uint8_t* after = pc_host::conventional_memory();
        for (uint32_t block = 0; block < before_.size(); block += BLOCK) {
            uint32_t end =
                block + BLOCK < before_.size() ? block + BLOCK : uint32_t(before_.size());
            if (std::memcmp(before_.data() + block, after + block, end - block) == 0) {
                continue;
            }
            for (uint32_t at = block; at < end; ++at) {
                if (before_[at] != after[at] && !allowed(at)) {
                    return long(at);
                }
            }
        }
        return -1;
    }

  private:
    static constexpr uint32_t BLOCK = 4096;
    std::vector<uint8_t> before_;
};

}  // namespace fuzz
