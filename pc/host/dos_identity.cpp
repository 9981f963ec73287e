// The answers of the virtual PC's DOS to functions 3000h and 4452h.
#include "pc/host/dos_identity.h"

#include "pc/dos_identity.h"
#include "pc/host/settings.h"

namespace pc_host::detail {

namespace {

struct kind_name {
    const char* name;
    dos_kind kind;
};
constexpr kind_name KIND_NAMES[] = {
    {"msdos", dos_kind::msdos},
    {"freedos", dos_kind::freedos},
    {"drdos", dos_kind::drdos},
};

dos_kind running = dos_kind::msdos;

}  // namespace

void reset_dos_kind() {
    running = dos_kind::msdos;
}

bool configure_dos_kind_from_environment(std::string* error) {
    const std::string value = setting_value("PC_DOS");
    if (value.empty()) {
        return true;
    }
    for (const kind_name& known : KIND_NAMES) {
        if (value == known.name) {
            running = known.kind;
            return true;
        }
    }
    *error = bad_setting_message("PC_DOS", value, "msdos, freedos or drdos");
    return false;
}

}  // namespace pc_host::detail

namespace pc_host {

void set_dos_kind(dos_kind kind) {
    detail::running = kind;
}

}  // namespace pc_host

namespace pc {

// DR-DOS reports IBM's number, as PC DOS does.
uint8_t dos_oem_number() {
    switch (pc_host::detail::running) {
        case pc_host::dos_kind::freedos:
            return DOS_OEM_FREEDOS;
        case pc_host::dos_kind::drdos:
            return DOS_OEM_IBM;
        case pc_host::dos_kind::msdos:
            break;
    }
    return DOS_OEM_MICROSOFT;
}

bool dr_dos_answers() {
    return pc_host::detail::running == pc_host::dos_kind::drdos;
}

}  // namespace pc
