#pragma once
// JPEG pictures for the forms that show them, decoded with libjpeg.

#include <QImage>

#include <string_view>

#include "platform/rtl/Exception.h"

ORVANO_DECLARE_EXCEPTION(EJpegError, Exception);

// Decodes JPEG bytes (greyscale, colour or CMYK) into an image: Grayscale8
// for greyscale pictures, RGB32 otherwise. Empty, damaged or truncated data
// raise EJpegError.
QImage JpegToImage(std::string_view bytes);
