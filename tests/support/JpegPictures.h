#pragma once
// JPEG pictures made with libjpeg for the tests and the fuzz seeds.

#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace testjpeg {

// Encodes width x height pixels (components per pixel, in the colour space)
// as JPEG, baseline or progressive.
inline std::string Encode(const std::vector<unsigned char>& pixels, int width, int height,
                          int components, J_COLOR_SPACE space, bool progressive = false,
                          int quality = 95)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < height; ++y) {
        JSAMPROW row =
            const_cast<unsigned char*>(&pixels[static_cast<std::size_t>(y) * width * components]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

// The picture with the size its frame header claims changed (unchanged when
// it has no baseline or progressive frame header).
inline std::string ClaimingSize(std::string bytes, unsigned width, unsigned height)
{
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
        const unsigned char marker = static_cast<unsigned char>(bytes[i + 1]);
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            bytes[i + 5] = static_cast<char>(height >> 8);
            bytes[i + 6] = static_cast<char>(height & 0xFF);
            bytes[i + 7] = static_cast<char>(width >> 8);
            bytes[i + 8] = static_cast<char>(width & 0xFF);
            break;
        }
    }
    return bytes;
}

}  // namespace testjpeg
