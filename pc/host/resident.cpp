// The resident program's services on the virtual PC: the command line and
// DOS tables a test sets, the multiplex handler it calls, the device driver
// it plays, and the end that keeps the program "in memory".
#include "pc/resident.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/host/machine.h"
#include "pc/host/resident_machine.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t DEFAULT_DOS_VERSION = 0x0700;

struct resident_state {
    std::string options;
    uint16_t version = DEFAULT_DOS_VERSION;
    pc::far_address list_of_lists = 0;
    pc::far_address swappable_data_area = 0;
    pc::multiplex_handler handler = nullptr;
    pc_host::device_driver driver;
    pc_host::critical_error_handler critical_error;
    std::vector<pc_host::critical_error_call> critical_errors;
    uint32_t resident_bytes = 0;
    uint32_t block_limit = pc_host::WHOLE_SEGMENT_BYTES;
    pc::interrupt_vector previous_multiplex = 0;
    bool unloaded = false;
};

constexpr uint8_t INT_MULTIPLEX = 0x2F;

resident_state& state() {
    static resident_state the_state;
    return the_state;
}

}  // namespace

namespace pc_host {

void reset_resident() {
    state() = resident_state{};
    std::memset(conventional_memory(), 0, pc::CONVENTIONAL_MEMORY_BYTES);
}

void set_program_options(const std::string& options) {
    state().options = options;
}

void set_dos_version(uint16_t version) {
    state().version = version;
}

void set_dos_tables(pc::far_address list_of_lists, pc::far_address swappable_data_area) {
    state().list_of_lists = list_of_lists;
    state().swappable_data_area = swappable_data_area;
}

void set_device_driver(device_driver driver) {
    state().driver = std::move(driver);
}

void set_critical_error_handler(critical_error_handler handler) {
    state().critical_error = std::move(handler);
}

const std::vector<critical_error_call>& critical_error_calls() {
    return state().critical_errors;
}

bool call_multiplex(pc::interrupt_frame& frame) {
    return state().handler != nullptr && state().handler(frame);
}

bool multiplex_hooked() {
    return state().handler != nullptr;
}

uint32_t resident_bytes() {
    return state().resident_bytes;
}

void set_program_block_limit(uint32_t bytes) {
    state().block_limit = bytes;
}

bool resident_unloaded() {
    return state().unloaded;
}

}  // namespace pc_host

namespace pc {

uint8_t call_critical_error_handler(uint16_t ax, uint16_t di, far_address device) {
    const pc_host::critical_error_call call{ax, di, device};
    state().critical_errors.push_back(call);
    return state().critical_error ? state().critical_error(call) : CRITICAL_FAIL;
}

uint16_t program_options(char* text, uint16_t size) {
    uint16_t length = uint16_t(std::min<size_t>(state().options.size(), size - 1));
    std::memcpy(text, state().options.data(), length);
    text[length] = 0;
    return length;
}

uint16_t dos_version() {
    return state().version;
}

far_address dos_list_of_lists() {
    return state().list_of_lists;
}

far_address dos_swappable_data_area() {
    return state().swappable_data_area;
}

void hook_multiplex(multiplex_handler handler) {
    state().handler = handler;
    state().previous_multiplex = get_interrupt_vector(INT_MULTIPLEX);
    set_interrupt_vector(INT_MULTIPLEX, pc_host::HOST_MULTIPLEX_ENTRY);
}

uint16_t resident_copy_first() {
    bool first = state().handler != nullptr &&
                 get_interrupt_vector(INT_MULTIPLEX) == pc_host::HOST_MULTIPLEX_ENTRY;
    return first ? pc_host::HOST_PROGRAM_SEGMENT : 0;
}

// The program's resident state is this process's own.
void resident_copy_in(uint16_t, const void* object, void* into, uint16_t size) {
    std::memcpy(into, object, size);
}

bool unload_resident_copy(uint16_t) {
    set_interrupt_vector(INT_MULTIPLEX, state().previous_multiplex);
    state().handler = nullptr;
    state().unloaded = true;
    return true;
}

void call_device_driver(far_address strategy, far_address, far_address request) {
    if (state().driver) {
        state().driver(strategy, request);
    }
}

far_address far_address_of(const void* object) {
    // Only objects in the host's conventional memory have a real-mode address.
    const auto* byte = static_cast<const uint8_t*>(object);
    const uint8_t* memory = pc_host::conventional_memory();
    if (byte < memory || byte >= memory + pc::CONVENTIONAL_MEMORY_BYTES) {
        std::fprintf(stderr, "pc::far_address_of: object outside the conventional memory\n");
        std::abort();
    }
    uint32_t linear = uint32_t(byte - memory);
    return make_far_address(uint16_t(linear >> 4), uint16_t(linear & 0xF));
}

uint16_t resident_part_bytes() {
    return pc_host::HOST_RESIDENT_PART_BYTES;
}

uint8_t* resident_part_end() {
    return pc_host::conventional_memory() + (uint32_t(pc_host::HOST_PROGRAM_SEGMENT) << 4) +
           pc_host::HOST_RESIDENT_PART_BYTES;
}

uint32_t grow_program_block(uint32_t bytes) {
    return bytes < state().block_limit ? bytes : state().block_limit;
}

void end_resident(uint32_t resident_bytes, uint8_t exit_code) {
    state().resident_bytes = resident_bytes;
    end_process(exit_code);
}

}  // namespace pc
