// The line zkprobe prints for one position, for example
//   2 /I:3 secondary master 170-177/376: ATAPI device (signature), type 05 CD-ROM,
//     vendor "TORV", product "ZK CD-ROM", revision "1.0", medium ready
// (one line on the screen).
#include "zkprobe/report.h"
#include "atapi/atapi.h"
#include "console/output.h"

namespace zkprobe {

namespace {

constexpr const char* CHANNEL_NAMES[atapi::ADAPTER_COUNT] = {"primary", "secondary", "third"};

// A device's text as the user should see it: trailing blanks dropped and
// anything unprintable shown as '?'.
constexpr char FIRST_PRINTABLE = ' ';
constexpr char LAST_PRINTABLE = '~';
constexpr char UNPRINTABLE = '?';
constexpr unsigned TEXT_CAPACITY = atapi::PRODUCT_ID_SIZE;

void make_shown_text(char* shown, const char* raw, unsigned raw_size) {
    unsigned length = 0;
    for (unsigned i = 0; i + 1 < raw_size && i + 1 < TEXT_CAPACITY; ++i) {
        const char c = raw[i];
        shown[i] = (c >= FIRST_PRINTABLE && c <= LAST_PRINTABLE) ? c : UNPRINTABLE;
        if (c != ' ') {
            length = i + 1;
        }
    }
    shown[length] = '\0';
}

void print_place(const atapi::position_probe& probe) {
    const atapi::register_map& ports = probe.ports;
    const int channel = probe.selector >> 1;
    const char* device = (probe.selector & atapi::SELECTOR_DEVICE_BIT) ? "slave" : "master";
    console::print_format("%u /I:%u %s %s %X-%X/%X: ", probe.selector,
                          probe.selector + FIRST_POSITION_OPTION, CHANNEL_NAMES[channel], device,
                          ports.data, static_cast<uint16_t>(ports.data + atapi::REG_STATUS),
                          ports.alternate_status);
}

void print_identity(const atapi::inquiry_data& inquiry) {
    char vendor[TEXT_CAPACITY];
    char product[TEXT_CAPACITY];
    char revision[TEXT_CAPACITY];
    make_shown_text(vendor, inquiry.vendor_id, atapi::VENDOR_ID_SIZE);
    make_shown_text(product, inquiry.product_id, atapi::PRODUCT_ID_SIZE);
    make_shown_text(revision, inquiry.product_revision, atapi::PRODUCT_REVISION_SIZE);
    const char* kind = inquiry.device_type == atapi::DEVICE_TYPE_CDROM ? " CD-ROM" : "";
    console::print_format(", type %2.2X%s, vendor \"%s\", product \"%s\", revision \"%s\"",
                          inquiry.device_type, kind, vendor, product, revision);
}

// The device's answer tells about the medium; a command that did not get
// that far tells nothing about it.
void print_unit(const atapi::position_probe& probe) {
    if (probe.unit_result == atapi::RESULT_OK) {
        console::print(", medium ready");
    } else if (atapi::is_library_failure(probe.unit_result)) {
        console::print_format(", TEST UNIT READY failed (%4.4X)", probe.unit_result);
    } else {
        console::print_format(", medium not ready (%4.4X)", probe.unit_result);
    }
}

}  // namespace

void print_report(const atapi::position_probe& probe) {
    print_place(probe);
    if (probe.floating) {
        console::print_format("nothing answers (Status %2.2X)\n", probe.floating_status);
        return;
    }
    if (!atapi::device_answers(probe)) {
        console::print_format("no ATAPI device (INQUIRY %4.4X)\n", probe.inquiry_result);
        return;
    }
    console::print(probe.signature ? "ATAPI device (signature)" : "ATAPI device (INQUIRY)");
    if (probe.inquiry_result == atapi::RESULT_OK) {
        print_identity(probe.inquiry);
    } else {
        console::print_format(", INQUIRY failed (%4.4X)", probe.inquiry_result);
    }
    print_unit(probe);
    console::print("\n");
}

}  // namespace zkprobe
