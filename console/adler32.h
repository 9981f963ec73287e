// Adler-32 of a stream of bytes, the check the benchmarks print for what
// they read, so the host can compare it with the disc image (zlib's
// adler32 gives the same value).
#pragma once

#include <cstdint>

namespace console {

struct adler32 {
    // Sums modulo the largest prime below 65536; they stay within 32 bits
    // for RUN bytes before they must be reduced.
    static constexpr uint32_t MODULUS = 65521;
    static constexpr uint16_t RUN = 5552;
    static constexpr unsigned HIGH_SHIFT = 16;
    static constexpr uint32_t LOW_HALF = 0xFFFF;

    uint32_t a = 1;
    uint32_t b = 0;

    void add(const uint8_t* bytes, uint32_t length) {
        while (length > 0) {
            const uint16_t run = length < RUN ? static_cast<uint16_t>(length) : RUN;
            for (uint16_t i = 0; i < run; ++i) {
                a += bytes[i];
                b += a;
            }
            a %= MODULUS;
            b %= MODULUS;
            bytes += run;
            length -= run;
        }
    }
    uint32_t value() const { return b << HIGH_SHIFT | (a & LOW_HALF); }
};

}  // namespace console
