// The block headers of a multi-configuration CONFIG.SYS (MS-DOS 6 menus):
//   [MENU]
//   menuitem=NET
//   [NET]
//   DEVICE=C:\NET\PROTMAN.DOS
//   [COMMON]
// Lines after a header belong to that block; lines in [COMMON] load in
// every configuration, so the installer's own lines must land there.
#pragma once

#include <cstddef>

namespace zkinst {

struct config_blocks {
    bool has_headers;     // the file has at least one block header
    bool last_is_common;  // the last header seen was [COMMON]
    bool at_line_start;   // the next piece read begins a line of the file
};

// Before the first line of the file.
void start_config_blocks(config_blocks& blocks);

// Notes one piece as read (up to 255 characters, its line end kept). Only a
// piece that begins a line can be a header: blanks, then "[", the block
// name and "]"; COMMON in any case.
void note_config_line(config_blocks& blocks, const char* line, size_t length);

// True when lines appended at the end would fall into a block other than
// [COMMON]: the file has headers and the last one is not [COMMON].
bool needs_common_header(const config_blocks& blocks);

}  // namespace zkinst
