// PNG files through libpng's simplified interface, which handles the
// chunks, the compression and every colour type on reading.
#include "pc/host/screenshot/png_file.h"

#include <png.h>

namespace pc_host::screenshot {

namespace {

constexpr int RGB_CHANNELS = 3;

std::string libpng_message(const png_image& image) {
    return image.message[0] != '\0' ? image.message : "unknown libpng failure";
}

}  // namespace

bool write_png(const text_mode_picture& picture, const std::string& file, std::string* error) {
    png_byte colourmap[PALETTE_COLOURS * RGB_CHANNELS];
    for (int colour = 0; colour < PALETTE_COLOURS; ++colour) {
        colourmap[colour * RGB_CHANNELS] = TEXT_PALETTE[colour].red;
        colourmap[colour * RGB_CHANNELS + 1] = TEXT_PALETTE[colour].green;
        colourmap[colour * RGB_CHANNELS + 2] = TEXT_PALETTE[colour].blue;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = PICTURE_WIDTH;
    image.height = PICTURE_HEIGHT;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = PALETTE_COLOURS;
    if (!png_image_write_to_file(&image, file.c_str(), 0, picture.colours.data(), PICTURE_WIDTH,
                                 colourmap)) {
        *error = "cannot write \"" + file + "\": " + libpng_message(image);
        png_image_free(&image);
        return false;
    }
    return true;
}

bool read_png(const std::string& file, rgb_image* result, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        *error = "cannot read \"" + file + "\": " + libpng_message(image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    rgb_image read;
    read.width = static_cast<int>(image.width);
    read.height = static_cast<int>(image.height);
    read.pixels.resize(static_cast<size_t>(read.width) * read.height);
    static_assert(sizeof(rgb) == RGB_CHANNELS, "rgb pixels are packed as libpng writes them");
    if (!png_image_finish_read(&image, nullptr, read.pixels.data(), 0, nullptr)) {
        *error = "cannot read \"" + file + "\": " + libpng_message(image);
        png_image_free(&image);
        return false;
    }
    *result = std::move(read);
    return true;
}

rgb_image to_rgb(const text_mode_picture& picture) {
    rgb_image image;
    image.width = PICTURE_WIDTH;
    image.height = PICTURE_HEIGHT;
    image.pixels.reserve(picture.colours.size());
    for (uint8_t colour : picture.colours) {
        image.pixels.push_back(TEXT_PALETTE[colour]);
    }
    return image;
}

}  // namespace pc_host::screenshot
