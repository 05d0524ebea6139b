#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/ui/Jpeg.h"

namespace {

// Encodes width x height pixels (components per pixel: 1 grey, 3 RGB) as JPEG.
std::string Encode(const std::vector<unsigned char>& pixels, int width, int height, int components) {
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
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < height; ++y) {
    JSAMPROW row = const_cast<unsigned char*>(&pixels[y * width * components]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  return bytes;
}

// 16 x 8: red left half, blue right half.
std::string RedBlue() {
  std::vector<unsigned char> px;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      px.push_back(x < 8 ? 255 : 0);
      px.push_back(0);
      px.push_back(x < 8 ? 0 : 255);
    }
  return Encode(px, 16, 8, 3);
}

void ExpectNear(QRgb pixel, int r, int g, int b) {
  EXPECT_NEAR(qRed(pixel), r, 24);
  EXPECT_NEAR(qGreen(pixel), g, 24);
  EXPECT_NEAR(qBlue(pixel), b, 24);
}

}  // namespace

TEST(Jpeg, DecodesColourAndGreyPictures) {
  const QImage colour = JpegToImage(RedBlue());
  ASSERT_EQ(colour.size(), QSize(16, 8));
  EXPECT_EQ(colour.format(), QImage::Format_RGB32);
  ExpectNear(colour.pixel(2, 4), 255, 0, 0);
  ExpectNear(colour.pixel(13, 4), 0, 0, 255);

  const QImage grey = JpegToImage(Encode(std::vector<unsigned char>(8 * 8, 200), 8, 8, 1));
  EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
  EXPECT_NEAR(qGray(grey.pixel(3, 3)), 200, 3);
}

TEST(Jpeg, BadDataRaisesClearError) {
  const std::string good = RedBlue();
  const std::string cases[] = {
      "",
      "not a picture at all",
      good.substr(0, good.size() / 2),  // truncated
      good.substr(0, 2),                // only the start marker
  };
  for (const std::string& bytes : cases) {
    try {
      JpegToImage(bytes);
      ADD_FAILURE() << "no error for " << bytes.size() << " bytes";
    } catch (const EJpegError& e) {
      EXPECT_NE(std::string(e.what()).find("JPEG"), std::string::npos);
    }
  }
}

namespace {

// Offset of the frame header's height (two bytes, then the width) in bytes.
std::size_t FrameSizeOffset(const std::string& bytes) {
  for (std::size_t i = 0; i + 9 < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) == 0xFF &&
        (static_cast<unsigned char>(bytes[i + 1]) == 0xC0 || static_cast<unsigned char>(bytes[i + 1]) == 0xC2))
      return i + 5;
  return std::string::npos;
}

// The picture with the size its frame header claims changed.
std::string ClaimingSize(std::string bytes, unsigned width, unsigned height) {
  const std::size_t at = FrameSizeOffset(bytes);
  EXPECT_NE(at, std::string::npos);
  bytes[at] = static_cast<char>(height >> 8);
  bytes[at + 1] = static_cast<char>(height & 0xFF);
  bytes[at + 2] = static_cast<char>(width >> 8);
  bytes[at + 3] = static_cast<char>(width & 0xFF);
  return bytes;
}

// A CMYK picture (Adobe form) of width x height in one colour.
std::string CmykPicture(int width, int height) {
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = width;
  c.image_height = height;
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(width * 4, 128);
  for (int y = 0; y < height; ++y) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  return bytes;
}

// Decoding bytes fails with a JPEG error within a second.
void ExpectQuickError(const std::string& bytes, const char* reason) {
  SCOPED_TRACE(reason);
  SCOPED_TRACE(bytes.size());
  const auto start = std::chrono::steady_clock::now();
  try {
    JpegToImage(bytes);
    ADD_FAILURE() << "no error";
  } catch (const EJpegError& e) {
    EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace

TEST(Jpeg, PicturesBeyondTheSizeLimitAreRefusedBeforeDecoding) {
  const std::string good = RedBlue();
  ExpectQuickError(ClaimingSize(good, 65000, 65000), "Bild zu groß (65000 x 65000)");
  ExpectQuickError(ClaimingSize(good, 8193, 8192), "Bild zu groß");
  ExpectQuickError(ClaimingSize(CmykPicture(16, 16), 20000, 20000), "Bild zu groß");
}

TEST(Jpeg, CorruptDataIsAnErrorNotAPatchedPicture) {
  const std::string good = RedBlue();
  // A picture claiming more than its data holds (within the size limit).
  ExpectQuickError(ClaimingSize(good, 4000, 4000), "JPEG");
  ExpectQuickError(ClaimingSize(CmykPicture(16, 16), 4000, 4000), "JPEG");
  // Stray bytes before the end marker: "extraneous bytes before marker".
  std::string stray = good;
  stray.insert(stray.size() - 2, std::string(100, '\x12'));
  ExpectQuickError(stray, "Corrupt JPEG data");
  // Damaged entropy-coded data.
  std::string damaged = good;
  for (std::size_t i = damaged.size() - 40; i < damaged.size() - 2; ++i) damaged[i] = static_cast<char>(0xFF);
  ExpectQuickError(damaged, "JPEG");
  // The undamaged CMYK picture still decodes.
  EXPECT_EQ(JpegToImage(CmykPicture(16, 16)).size(), QSize(16, 16));
}
