#include "platform/ui/Jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// Everything libjpeg touches lives here, in memory, so that nothing is lost
// when an error jumps back out of the library.
struct TJpegDecoder {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
  QImage image;
  std::vector<JSAMPLE> cmykRow;
  bool created = false;

  ~TJpegDecoder() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  auto* decoder = reinterpret_cast<TJpegDecoder*>(cinfo->client_data);
  (*cinfo->err->format_message)(cinfo, decoder->message);
  std::longjmp(decoder->jump, 1);
}

// Truncated data ends the decode: a half-grey picture is no picture. Other
// warnings (stray bytes between markers) leave a usable picture.
void OnJpegWarning(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) OnJpegError(cinfo);
}

void CmykRowToRgb(const JSAMPLE* cmyk, QRgb* out, JDIMENSION width) {
  // Adobe JPEGs store CMYK inverted; libjpeg hands the inverted values over.
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
    const int k = cmyk[3];
    out[x] = qRgb(cmyk[0] * k / 255, cmyk[1] * k / 255, cmyk[2] * k / 255);
  }
}

void Decode(TJpegDecoder& d, std::string_view bytes) {
  jpeg_create_decompress(&d.cinfo);
  d.created = true;
  jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&d.cinfo, TRUE);
  const bool grey = d.cinfo.jpeg_color_space == JCS_GRAYSCALE;
  const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
  d.cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  jpeg_start_decompress(&d.cinfo);
  d.image = QImage(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height),
                   grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  if (d.image.isNull()) {
    std::snprintf(d.message, sizeof d.message, "Bild zu groß (%u x %u)", d.cinfo.output_width,
                  d.cinfo.output_height);
    std::longjmp(d.jump, 1);
  }
  d.cmykRow.resize(cmyk ? d.cinfo.output_width * 4 : 0);
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    const int y = static_cast<int>(d.cinfo.output_scanline);
    JSAMPROW row = cmyk ? d.cmykRow.data() : d.image.scanLine(y);
    jpeg_read_scanlines(&d.cinfo, &row, 1);
    if (cmyk) CmykRowToRgb(d.cmykRow.data(), reinterpret_cast<QRgb*>(d.image.scanLine(y)), d.cinfo.output_width);
  }
  jpeg_finish_decompress(&d.cinfo);
}

}  // namespace

QImage JpegToImage(std::string_view bytes) {
  if (bytes.empty()) throw EJpegError("JPEG-Bild: keine Daten");
  TJpegDecoder d;
  d.cinfo.err = jpeg_std_error(&d.errors);
  d.errors.error_exit = OnJpegError;
  d.errors.emit_message = OnJpegWarning;
  d.cinfo.client_data = &d;
  if (setjmp(d.jump) != 0) throw EJpegError(std::string("JPEG-Bild fehlerhaft: ") + d.message);
  Decode(d, bytes);
  return d.image;
}
