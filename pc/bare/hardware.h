// Ports, vectors and selectors of the PC that the bare test kernel runs on
// (QEMU's "pc" machine), and the kernel's exit statuses.
#pragma once

#include <cstdint>

namespace pc_bare {

// ------------------------------------------------------- segment selectors

constexpr uint16_t CODE_SELECTOR = 0x08;  // flat 4 GiB, 32-bit, ring 0
constexpr uint16_t DATA_SELECTOR = 0x10;  // flat 4 GiB, writable

// ------------------------------------------- 8259A interrupt controllers

constexpr uint16_t PIC_MASTER_COMMAND = 0x20;
constexpr uint16_t PIC_MASTER_MASK = 0x21;
constexpr uint16_t PIC_SLAVE_COMMAND = 0xA0;
constexpr uint16_t PIC_SLAVE_MASK = 0xA1;

constexpr uint8_t PIC_ICW1_INIT_WITH_ICW4 = 0x11;  // edge triggered, cascade
constexpr uint8_t PIC_ICW3_SLAVE_ON_IRQ2 = 0x04;   // master: slave at input 2
constexpr uint8_t PIC_ICW3_SLAVE_ID = 0x02;        // slave: its cascade identity
constexpr uint8_t PIC_ICW4_8086 = 0x01;
constexpr uint8_t PIC_END_OF_INTERRUPT = 0x20;

// The master sits above the CPU exceptions; the slave at 70h, where DOS
// keeps it, so IRQ 14 and 15 arrive on vectors 76h and 77h.
constexpr uint8_t MASTER_VECTOR_BASE = 0x20;
constexpr uint8_t SLAVE_VECTOR_BASE = 0x70;
constexpr uint8_t IRQ_LINES_PER_PIC = 8;

// After start-up only the timer and the cascade are open; the library opens
// IRQ 14 or 15 itself for the length of one wait.
constexpr uint8_t MASTER_MASK_AT_START = 0xFA;  // IRQ 0 and 2 open
constexpr uint8_t SLAVE_MASK_AT_START = 0xFF;   // all closed

constexpr uint8_t CPU_EXCEPTION_COUNT = 32;
constexpr unsigned IDT_ENTRY_COUNT = 256;
constexpr uint8_t IDT_INTERRUPT_GATE_32 = 0x8E;  // present, ring 0, interrupt gate
// A gate is 8 bytes; byte 5 holds its type, whose top bit says it is present.
constexpr unsigned IDT_GATE_BYTES = 8;
constexpr unsigned IDT_GATE_TYPE_BYTE = 5;
constexpr uint8_t IDT_GATE_PRESENT = 0x80;
// A gate holds the handler's offset in two 16-bit halves.
constexpr uint32_t IDT_OFFSET_LOW_MASK = 0xFFFF;
constexpr unsigned IDT_OFFSET_HIGH_SHIFT = 16;

constexpr uint32_t EFLAGS_INTERRUPT_ENABLE = 0x200;  // IF

// --------------------------------------------------- 8254 timer (PIT)

constexpr uint16_t PIT_CHANNEL0 = 0x40;
constexpr uint16_t PIT_MODE = 0x43;
constexpr uint8_t PIT_CHANNEL0_SQUARE_WAVE = 0x36;  // channel 0, low/high byte, mode 3
// Divisor 0 means 65536: the PC's 18.2 Hz time-of-day tick, as DOS has it.
constexpr uint8_t PIT_DIVISOR_65536 = 0x00;
constexpr uint64_t PIT_INPUT_HZ = 1193182;
constexpr uint64_t PIT_TICK_DIVISOR = 65536;
// One tick in whole milliseconds, rounded up (54.9 ms).
constexpr uint32_t TIMER_TICK_MS =
    static_cast<uint32_t>((PIT_TICK_DIVISOR * 1000 + PIT_INPUT_HZ - 1) / PIT_INPUT_HZ);

// ------------------------------------------------ CMOS real-time clock

constexpr uint16_t CMOS_INDEX = 0x70;
constexpr uint16_t CMOS_DATA = 0x71;
constexpr uint8_t CMOS_NMI_DISABLE = 0x80;  // kept set in every index write
constexpr uint8_t CMOS_SECOND = 0x00;
constexpr uint8_t CMOS_MINUTE = 0x02;
constexpr uint8_t CMOS_HOUR = 0x04;
constexpr uint8_t CMOS_DAY = 0x07;
constexpr uint8_t CMOS_MONTH = 0x08;
constexpr uint8_t CMOS_YEAR = 0x09;
constexpr uint8_t CMOS_STATUS_A = 0x0A;
constexpr uint8_t CMOS_STATUS_B = 0x0B;
constexpr uint8_t CMOS_CENTURY = 0x32;
constexpr uint8_t CMOS_A_UPDATE_IN_PROGRESS = 0x80;
constexpr uint8_t CMOS_B_24_HOUR = 0x02;
constexpr uint8_t CMOS_B_BINARY = 0x04;
constexpr uint8_t CMOS_HOUR_PM = 0x80;  // 12-hour mode only

// --------------------------------------------------- QEMU's debug devices

constexpr uint16_t DEBUG_CONSOLE_PORT = 0xE9;  // -debugcon: bytes to QEMU's stdout
// isa-debug-exit at iobase 0xF4: writing V ends QEMU with status (V << 1) | 1.
constexpr uint16_t DEBUG_EXIT_PORT = 0xF4;
// QEMU's status is one byte, so only codes up to 127 come through whole;
// 128 would read as 0.
constexpr uint8_t DEBUG_EXIT_HIGHEST_CODE = 127;

// Exit codes of the kernel (QEMU reports them as (code << 1) | 1).
constexpr uint8_t EXIT_PASSED = 0;
constexpr uint8_t EXIT_FAILED = 1;
constexpr uint8_t EXIT_CPU_FAULT = 2;

// ------------------------------------------------- colour text screen

constexpr uintptr_t TEXT_SCREEN_ADDRESS = 0xB8000;
constexpr uint8_t TEXT_COLUMNS = 80;
constexpr uint8_t TEXT_ROWS = 25;

}  // namespace pc_bare
