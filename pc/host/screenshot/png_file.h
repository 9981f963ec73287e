// Pictures of the text mode as PNG files, written and read through libpng.
#pragma once

#include <string>
#include <vector>

#include "pc/host/screenshot/text_mode_picture.h"

namespace pc_host::screenshot {

// A 4-bit palette PNG with the text palette: small, and exact.
bool write_png(const text_mode_picture& picture, const std::string& file, std::string* error);

// A PNG of any kind as 8-bit RGB pixels, row by row.
struct rgb_image {
    int width = 0;
    int height = 0;
    std::vector<rgb> pixels;
};
bool read_png(const std::string& file, rgb_image* image, std::string* error);

// The picture in RGB, as read_png gives a file of it.
rgb_image to_rgb(const text_mode_picture& picture);

}  // namespace pc_host::screenshot
