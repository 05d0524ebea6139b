#include "platform/ui/Jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <algorithm>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// Everything libjpeg touches lives here, in memory, so that nothing is lost
// when an error jumps back out of the library.
struct TJpegDecoder {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    QImage image;
    std::vector<JSAMPLE> cmykRow;
    long long maxPixels = kJpegMaxPixels;
    QSize atLeast;
    bool created = false;

    ~TJpegDecoder()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo)
{
    auto* decoder = reinterpret_cast<TJpegDecoder*>(cinfo->client_data);
    (*cinfo->err->format_message)(cinfo, decoder->message);
    std::longjmp(decoder->jump, 1);
}

// Ends the decode with the reason why the picture is refused. The reason is
// formatted into the decoder's buffer: nothing with a destructor may be live
// across the jump.
[[noreturn]] void RefuseSize(TJpegDecoder& d, unsigned width, unsigned height)
{
    std::snprintf(d.message, sizeof d.message, "Bild zu groß (%u x %u)", width, height);
    std::longjmp(d.jump, 1);
}

// A warning is corrupt or truncated data and ends the decode: a picture
// libjpeg had to patch up is no picture. Only the two notes on unknown
// versions of the file's own markers leave it usable.
void OnJpegWarning(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    const int code = cinfo->err->msg_code;
    if (code != JWRN_ADOBE_XFORM && code != JWRN_JFIF_MAJOR)
        OnJpegError(cinfo);
}

// Each scan of a progressive picture passes over the whole picture: a file
// of many tiny scans would keep the decoder busy for ever.
void OnJpegProgress(j_common_ptr cinfo)
{
    auto* d = reinterpret_cast<TJpegDecoder*>(cinfo->client_data);
    if (d->cinfo.input_scan_number > kJpegMaxScans) {
        std::snprintf(d->message, sizeof d->message, "mehr als %d Scans", kJpegMaxScans);
        std::longjmp(d->jump, 1);
    }
}

void CmykRowToRgb(const JSAMPLE* cmyk, QRgb* out, JDIMENSION width)
{
    // Adobe JPEGs store CMYK inverted; libjpeg hands the inverted values over.
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        const int k = cmyk[3];
        out[x] = qRgb(cmyk[0] * k / 255, cmyk[1] * k / 255, cmyk[2] * k / 255);
    }
}

// Decodes at the smallest of the picture's eighths that covers what is
// wanted of it; whole where nothing is.
void ScaleToWhatIsWanted(TJpegDecoder& d)
{
    constexpr unsigned kEighths = 8;
    if (d.atLeast.isEmpty())
        return;
    const auto covers = [&](unsigned eighths, JDIMENSION size, int wanted) {
        return (static_cast<unsigned long long>(size) * eighths + kEighths - 1) / kEighths >=
               static_cast<unsigned long long>(wanted);
    };
    unsigned eighths = 1;
    while (eighths < kEighths && !(covers(eighths, d.cinfo.image_width, d.atLeast.width()) &&
                                   covers(eighths, d.cinfo.image_height, d.atLeast.height())))
        ++eighths;
    d.cinfo.scale_num = eighths;
    d.cinfo.scale_denom = kEighths;
}

// Sets libjpeg up on `bytes` and reads the picture's header; a picture
// beyond kJpegMaxPixels is refused.
void ReadHeader(TJpegDecoder& d, std::string_view bytes)
{
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    d.cinfo.progress = &d.progress;  // the create call clears it
    jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d.cinfo, TRUE);
    if (static_cast<long long>(d.cinfo.image_width) * d.cinfo.image_height > kJpegMaxPixels)
        RefuseSize(d, d.cinfo.image_width, d.cinfo.image_height);
}

void Decode(TJpegDecoder& d)
{
    const bool grey = d.cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
    d.cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    ScaleToWhatIsWanted(d);
    jpeg_calc_output_dimensions(&d.cinfo);
    if (static_cast<long long>(d.cinfo.output_width) * d.cinfo.output_height > d.maxPixels)
        RefuseSize(d, d.cinfo.output_width, d.cinfo.output_height);
    jpeg_start_decompress(&d.cinfo);
    d.image =
        QImage(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height),
               grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (d.image.isNull())
        RefuseSize(d, d.cinfo.output_width, d.cinfo.output_height);
    d.cmykRow.resize(cmyk ? d.cinfo.output_width * 4 : 0);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        const int y = static_cast<int>(d.cinfo.output_scanline);
        JSAMPROW row = cmyk ? d.cmykRow.data() : d.image.scanLine(y);
        jpeg_read_scanlines(&d.cinfo, &row, 1);
        if (cmyk)
            CmykRowToRgb(d.cmykRow.data(), reinterpret_cast<QRgb*>(d.image.scanLine(y)),
                         d.cinfo.output_width);
    }
    jpeg_finish_decompress(&d.cinfo);
}

// Reads the header of `bytes` into the decoder, then runs `step` on it; an
// error of libjpeg's, or a refusal, raises EJpegError.
template <class Step>
void Run(TJpegDecoder& d, std::string_view bytes, Step step)
{
    if (bytes.empty())
        throw EJpegError("JPEG-Bild: keine Daten");
    d.cinfo.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = OnJpegError;
    d.errors.emit_message = OnJpegWarning;
    d.progress.progress_monitor = OnJpegProgress;
    d.cinfo.client_data = &d;
    if (setjmp(d.jump) != 0)
        throw EJpegError(std::string("JPEG-Bild fehlerhaft: ") + d.message);
    ReadHeader(d, bytes);
    step(d);
}

}  // namespace

QImage JpegToImage(std::string_view bytes, long long maxPixels, QSize atLeast)
{
    TJpegDecoder d;
    d.maxPixels = std::min(maxPixels, kJpegMaxPixels);
    d.atLeast = atLeast;
    Run(d, bytes, Decode);
    return d.image;
}

QSize JpegSize(std::string_view bytes)
{
    TJpegDecoder d;
    Run(d, bytes, [](TJpegDecoder&) {});
    return {static_cast<int>(d.cinfo.image_width), static_cast<int>(d.cinfo.image_height)};
}
