#pragma once
// Pictures of findings texts made for the tests and the fuzz seeds: PNG and
// JPEG pictures of one colour, and the \pict groups a rich-text control or
// a word processor writes for them.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <string>
#include <string_view>
#include <vector>

#include "support/JpegPictures.h"

namespace testrtf {

// The image in `format` ("PNG", "JPEG"), at `quality` (-1 the default).
inline std::string Encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes.toStdString();
}

inline std::string Png(QColor colour, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return Encoded(image, "PNG");
}

inline std::string Jpeg(QColor colour, int width, int height)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < width * height; ++i) {
        pixels.push_back(static_cast<unsigned char>(colour.red()));
        pixels.push_back(static_cast<unsigned char>(colour.green()));
        pixels.push_back(static_cast<unsigned char>(colour.blue()));
    }
    return testjpeg::Encode(pixels, width, height, 3, JCS_RGB);
}

// A PNG picture whose header claims another size (its checksum fitting).
inline std::string PngClaiming(std::string png, quint32 width, quint32 height)
{
    const auto put = [&png](std::size_t at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    put(16, width);  // the IHDR chunk: 8 bytes signature, length, type, data
    put(20, height);
    quint32 crc = 0xffffffff;
    for (std::size_t i = 12; i < 29; ++i) {  // its type and 13 bytes of data
        crc ^= static_cast<unsigned char>(png[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    put(29, crc ^ 0xffffffff);
    return png;
}

// The bytes as hex digits in lines of 128, as a word processor writes them.
inline std::string Hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && i % 64 == 0)
            hex += "\r\n";
        const auto byte = static_cast<unsigned char>(bytes[i]);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// A \pict group of the control words `words` (\pngblip\picwgoal1134...)
// and the data in hex.
inline std::string Pict(const std::string& words, std::string_view data)
{
    return "{\\pict" + words + "\r\n" + Hex(data) + "}";
}

// A Windows metafile's start: a picture the program does not decode.
inline std::string Metafile()
{
    return std::string("\x01\x00\x09\x00\x00\x03\x24\x00\x00\x00", 10);
}

}  // namespace testrtf
