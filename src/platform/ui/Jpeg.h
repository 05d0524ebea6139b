#pragma once
// JPEG pictures for the forms that show them, decoded with libjpeg.

#include <QImage>
#include <QSize>

#include <string_view>

#include "platform/rtl/Exception.h"

ORVANO_DECLARE_EXCEPTION(EJpegError, Exception);

// Largest picture decoded: 64 megapixels (8192 x 8192), far above any
// picture the system shows (logos, scanned forms) and 256 MB as an image.
constexpr long long kJpegMaxPixels = 64LL * 1024 * 1024;
// Most scans a progressive picture may have; real ones have about ten.
constexpr int kJpegMaxScans = 256;

// Decodes JPEG bytes (greyscale, colour or CMYK) into an image: Grayscale8
// for greyscale pictures, RGB32 otherwise. A picture larger than `atLeast`
// in both directions is decoded scaled down by libjpeg, to the smallest of
// its eighths (1/8, 2/8 ... 8/8) that still covers `atLeast`; an empty
// `atLeast` decodes it whole. Empty, damaged or truncated data, data libjpeg
// calls corrupt, pictures beyond kJpegMaxPixels or kJpegMaxScans, and those
// whose decoded size is beyond `maxPixels` raise EJpegError before their
// pixels are allocated.
QImage JpegToImage(std::string_view bytes, long long maxPixels = kJpegMaxPixels,
                   QSize atLeast = {});
// The size of a JPEG picture as its header gives it; errors as above.
QSize JpegSize(std::string_view bytes);
