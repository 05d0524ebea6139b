/*
 * Checks decoding of JPEG bytes held in memory into a QImage, and the refusal of bytes that are
 * not a sound picture. Small pictures are encoded on the spot, then cut, altered or given a false
 * size, and the decoder must answer with EJpegError instead of a partial image. The stricter cases
 * also check the message and a time limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/ui/Jpeg.h"
#include "support/JpegPictures.h"

namespace {

std::string Encode(const std::vector<unsigned char>& pixels, int width, int height, int components)
{
    return testjpeg::Encode(pixels, width, height, components,
                            components == 1 ? JCS_GRAYSCALE : JCS_RGB);
}

// 16 x 8: red left half, blue right half.
std::string RedBlue()
{
    std::vector<unsigned char> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            px.push_back(x < 8 ? 255 : 0);
            px.push_back(0);
            px.push_back(x < 8 ? 0 : 255);
        }
    return Encode(px, 16, 8, 3);
}

// JPEG is lossy, so each channel may be off by up to 24.
void ExpectNear(QRgb pixel, int r, int g, int b)
{
    EXPECT_NEAR(qRed(pixel), r, 24);
    EXPECT_NEAR(qGreen(pixel), g, 24);
    EXPECT_NEAR(qBlue(pixel), b, 24);
}

}  // namespace

TEST(Jpeg, DecodesColourAndGreyPictures)
{
    const QImage colour = JpegToImage(RedBlue());
    ASSERT_EQ(colour.size(), QSize(16, 8));
    EXPECT_EQ(colour.format(), QImage::Format_RGB32);
    // Both sample points lie well inside their half, away from the edge at x = 8 where the colours
    // may blend.
    ExpectNear(colour.pixel(2, 4), 255, 0, 0);
    ExpectNear(colour.pixel(13, 4), 0, 0, 255);

    const QImage grey = JpegToImage(Encode(std::vector<unsigned char>(8 * 8, 200), 8, 8, 1));
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_NEAR(qGray(grey.pixel(3, 3)), 200, 3);
}

TEST(Jpeg, BadDataRaisesClearError)
{
    const std::string good = RedBlue();
    const std::string cases[] = {
        "", "not a picture at all", good.substr(0, good.size() / 2),  // truncated
        good.substr(0, 2),                                            // only the start marker
    };
    for (const std::string& bytes : cases) {
        try {
            JpegToImage(bytes);
            // Reached only when no exception came; an exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << "no error for " << bytes.size() << " bytes";
        } catch (const EJpegError& e) {
            EXPECT_NE(std::string(e.what()).find("JPEG"), std::string::npos);
        }
    }
}

namespace {

using testjpeg::ClaimingSize;

// A CMYK picture (Adobe form) of width x height in one colour.
std::string CmykPicture(int width, int height)
{
    // Four bytes per pixel. The cast comes first so that the whole product is computed in
    // std::size_t, not int.
    return testjpeg::Encode(
        std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 4, 128), width,
        height, 4, JCS_CMYK);
}

// Decoding bytes fails with a JPEG error within a second.
void ExpectQuickError(const std::string& bytes, const char* reason)
{
    SCOPED_TRACE(reason);
    SCOPED_TRACE(bytes.size());
    // A steady clock is not moved by changes of the system time, which could otherwise spoil the
    // measurement.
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

TEST(Jpeg, PicturesBeyondTheSizeLimitAreRefusedBeforeDecoding)
{
    const std::string good = RedBlue();
    ExpectQuickError(ClaimingSize(good, 65000, 65000), "Bild zu groß (65000 x 65000)");
    // Just 8192 pixels more than 8192 x 8192, and still to be refused.
    ExpectQuickError(ClaimingSize(good, 8193, 8192), "Bild zu groß");
    ExpectQuickError(ClaimingSize(CmykPicture(16, 16), 20000, 20000), "Bild zu groß");
}

TEST(Jpeg, CorruptDataIsAnErrorNotAPatchedPicture)
{
    const std::string good = RedBlue();
    // A picture claiming more than its data holds (within the size limit).
    ExpectQuickError(ClaimingSize(good, 4000, 4000), "JPEG");
    // 16 million claimed pixels pass the size check, so the error has to come from the data
    // running out after 16 x 16.
    ExpectQuickError(ClaimingSize(CmykPicture(16, 16), 4000, 4000), "JPEG");
    // Stray bytes before the end marker: "extraneous bytes before marker".
    std::string stray = good;
    // The end marker is the last two bytes; inserting before it keeps the stream properly closed.
    stray.insert(stray.size() - 2, std::string(100, '\x12'));
    ExpectQuickError(stray, "Corrupt JPEG data");
    // Damaged entropy-coded data.
    std::string damaged = good;
    // Overwrites the 38 bytes before the end marker and leaves the marker itself intact.
    for (std::size_t i = damaged.size() - 40; i < damaged.size() - 2; ++i)
        damaged[i] = static_cast<char>(0xFF);
    ExpectQuickError(damaged, "JPEG");
    // The undamaged CMYK picture still decodes.
    EXPECT_EQ(JpegToImage(CmykPicture(16, 16)).size(), QSize(16, 16));
}
