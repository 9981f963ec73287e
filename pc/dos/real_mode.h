// Real-mode helpers of the DOS backend: the register block handed to a
// software interrupt, and reads and writes of memory outside our segment.
//
// The program is a tiny-model .COM: CS = DS = ES = SS = the PSP's segment,
// and a pointer's low 16 bits are its offset in that segment.
#pragma once

#include <cstdint>

namespace pc_dos {

// The general registers a DOS or BIOS call takes and returns.
struct registers {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    uint16_t si = 0;
    uint16_t di = 0;
};

// Interrupt numbers of the services we call.
constexpr uint8_t INT_BIOS_VIDEO = 0x10;
constexpr uint8_t INT_DOS = 0x21;
constexpr uint8_t INT_MULTIPLEX = 0x2F;

// Issues the software interrupt with these registers, stores what the
// service returns in them, and answers the carry flag (set: DOS error).
template <uint8_t number>
inline bool call_interrupt(registers& r) {
    bool carry;
    asm volatile("int %[number]"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di),
                   "=@ccc"(carry)
                 : [number] "i"(number)
                 : "memory", "cc");
    return carry;
}

// DOS function 44h: device and drive queries (IOCTL), subfunction in AL.
constexpr uint8_t DOS_IOCTL = 0x44;

// The longest full DOS path we keep, with its NUL.
constexpr uint16_t DOS_PATH_SIZE = 128;

inline bool call_dos(registers& r) {
    return call_interrupt<INT_DOS>(r);
}

// A DOS function that answers a far pointer in ES:BX (35h, 52h), as
// segment << 16 | offset; ES is ours again afterwards.
inline uint32_t call_dos_for_es_bx(uint16_t ax) {
    uint16_t segment;
    uint16_t offset;
    asm volatile(
        "pushw %%es\n\t"
        "int %[dos]\n\t"
        "movw %%es, %w0\n\t"
        "popw %%es"
        : "=r"(segment), "=b"(offset)
        : "a"(ax), [dos] "i"(INT_DOS)
        : "memory");
    return uint32_t(segment) << 16 | offset;
}
inline void call_bios_video(registers& r) {
    call_interrupt<INT_BIOS_VIDEO>(r);
}
inline void call_multiplex(registers& r) {
    call_interrupt<INT_MULTIPLEX>(r);
}

// A DOS function number goes in AH.
constexpr uint16_t function(uint8_t ah, uint8_t al = 0) {
    return uint16_t(ah << 8 | al);
}
inline uint8_t low_byte(uint16_t value) {
    return uint8_t(value & 0xFF);
}
inline uint8_t high_byte(uint16_t value) {
    return uint8_t(value >> 8);
}

// The segment of the program (the PSP's segment).
inline uint16_t program_segment() {
    uint16_t segment;
    asm volatile("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// The 16-bit offset of an object of ours in the program segment.
inline uint16_t offset_of(const void* pointer) {
    return uint16_t(reinterpret_cast<uintptr_t>(pointer));
}

inline uint8_t far_read8(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w1, %%es\n\t"
        "movb %%es:(%w2), %0\n\t"
        "popw %%es"
        : "=q"(value)
        : "r"(segment), "b"(offset)
        : "memory");
    return value;
}

inline uint16_t far_read16(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w1, %%es\n\t"
        "movw %%es:(%w2), %w0\n\t"
        "popw %%es"
        : "=r"(value)
        : "r"(segment), "b"(offset)
        : "memory");
    return value;
}

// Fields of the program segment prefix.
constexpr uint16_t PSP_MEMORY_TOP = 0x02;   // first segment past our block
constexpr uint16_t PSP_ENVIRONMENT = 0x2C;  // segment of the environment
constexpr uint16_t PSP_FIRST_FCB = 0x5C;
constexpr uint16_t PSP_SECOND_FCB = 0x6C;
constexpr uint16_t PSP_COMMAND_TAIL = 0x80;  // length byte, text, CR
constexpr uint8_t COMMAND_TAIL_TEXT_LIMIT = 126;
constexpr char COMMAND_TAIL_END = '\r';

}  // namespace pc_dos
