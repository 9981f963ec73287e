// The configuration file each DOS kernel reads, by the files on C:, for the
// tables of zkinst and unhook: FreeDOS reads FDCONFIG.SYS, DR-DOS
// DCONFIG.SYS, both CONFIG.SYS when their own is absent, and MS-DOS
// CONFIG.SYS whatever else lies on C: (a dual boot's FDCONFIG.SYS).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "pc/host/dos_identity.h"

namespace config_choice_test {

struct config_choice {
    pc_host::dos_kind dos;
    std::vector<std::string> present;  // stems of the .SYS files on C:
    std::string chosen;                // the stem the program works on

    bool has(const std::string& stem) const {
        return std::find(present.begin(), present.end(), stem) != present.end();
    }
};

inline const std::vector<config_choice>& config_choices() {
    using pc_host::dos_kind;
    static const std::vector<config_choice> choices = {
        {dos_kind::msdos, {"FDCONFIG", "CONFIG"}, "CONFIG"},
        {dos_kind::msdos, {"FDCONFIG", "DCONFIG", "CONFIG"}, "CONFIG"},
        {dos_kind::msdos, {"FDCONFIG"}, "CONFIG"},
        {dos_kind::msdos, {"DCONFIG"}, "CONFIG"},
        {dos_kind::msdos, {}, "CONFIG"},
        {dos_kind::freedos, {"FDCONFIG", "DCONFIG", "CONFIG"}, "FDCONFIG"},
        {dos_kind::freedos, {"FDCONFIG"}, "FDCONFIG"},
        {dos_kind::freedos, {"DCONFIG", "CONFIG"}, "CONFIG"},
        {dos_kind::freedos, {}, "CONFIG"},
        {dos_kind::drdos, {"FDCONFIG", "DCONFIG", "CONFIG"}, "DCONFIG"},
        {dos_kind::drdos, {"DCONFIG"}, "DCONFIG"},
        {dos_kind::drdos, {"FDCONFIG", "CONFIG"}, "CONFIG"},
        {dos_kind::drdos, {}, "CONFIG"},
    };
    return choices;
}

constexpr const char* CONFIG_STEMS[] = {"FDCONFIG", "DCONFIG", "CONFIG"};

}  // namespace config_choice_test
