/*
 * Builds small two-coloured PNG and JPEG pictures in memory with JUCE's own writers and passes
 * their bytes to DecodePicture. One test compares the size and colours of intact pictures; the
 * other feeds in cut, altered, too wide and foreign bytes, where an invalid image is the refusal
 * looked for.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/services/picture_decoder.h"

namespace {

// A picture in `format` as our own writer (JUCE's) makes it: left half `left`, right half `right`.
juce::MemoryBlock Written(juce::ImageFileFormat&& format, juce::Colour left, juce::Colour right, int width, int height,
                          juce::Image::PixelFormat pixels = juce::Image::ARGB) {
  // The right half takes the remainder, so an odd width leaves no column bare: a width of 5 gives
  // 2 columns to the left and 3 to the right.
  juce::Image image(pixels, width, height, true);
  image.clear({0, 0, width / 2, height}, left);
  image.clear({width / 2, 0, width - width / 2, height}, right);
  juce::MemoryOutputStream out;
  EXPECT_TRUE(format.writeImageToStream(image, out));
  return out.getMemoryBlock();
}

juce::Image Decode(const juce::MemoryBlock& bytes) { return DecodePicture(bytes.getData(), bytes.getSize()); }

// Allows a difference of 12 per channel, alpha included: 128 against 140 passes, 128 against 141
// does not.
bool Near(juce::Colour a, juce::Colour b) {
  const auto close = [](int x, int y) { return std::abs(x - y) <= 12; };
  return close(a.getRed(), b.getRed()) && close(a.getGreen(), b.getGreen()) && close(a.getBlue(), b.getBlue()) &&
         close(a.getAlpha(), b.getAlpha());
}

TEST(PictureDecoder, ReadsThePngAndJpegPicturesOurWriterMakes) {
  const juce::Colour halfRed = juce::Colours::red.withAlpha(static_cast<juce::uint8>(0x80));
  const juce::Image png = Decode(Written(juce::PNGImageFormat(), halfRed, juce::Colours::blue, 8, 4));
  ASSERT_TRUE(png.isValid());
  EXPECT_EQ(png.getBounds(), juce::Rectangle<int>(0, 0, 8, 4));
  EXPECT_TRUE(Near(png.getPixelAt(1, 1), halfRed)) << png.getPixelAt(1, 1).toString();
  EXPECT_EQ(png.getPixelAt(6, 2), juce::Colours::blue);

  juce::JPEGImageFormat jpeg;
  jpeg.setQuality(1.0f);
  const juce::Image photo =
      Decode(Written(std::move(jpeg), juce::Colours::green, juce::Colours::white, 32, 16, juce::Image::RGB));
  ASSERT_TRUE(photo.isValid());
  EXPECT_EQ(photo.getBounds(), juce::Rectangle<int>(0, 0, 32, 16));
  // JPEG is lossy, hence the tolerance; x = 4 and x = 28 also lie well away from the colour edge
  // at x = 16.
  EXPECT_TRUE(Near(photo.getPixelAt(4, 8), juce::Colours::green)) << photo.getPixelAt(4, 8).toString();
  EXPECT_TRUE(Near(photo.getPixelAt(28, 8), juce::Colours::white));
}

TEST(PictureDecoder, RefusesDamagedOversizedAndForeignBytesWithoutCrashing) {
  const juce::MemoryBlock png = Written(juce::PNGImageFormat(), juce::Colours::red, juce::Colours::blue, 8, 4);
  // A PNG ends in a 12-byte IEND chunk, so the longest prefix tried, size - 13, also lacks a byte
  // of the chunk before it and must be refused.
  for (std::size_t cut = 0; cut + 12 < png.getSize(); ++cut) {
    EXPECT_FALSE(DecodePicture(png.getData(), cut).isValid()) << "cut at " << cut;
  }
  for (std::size_t at = 0; at < png.getSize(); ++at) {
    juce::MemoryBlock flipped = png;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    const juce::Image image = Decode(flipped);
    // A changed byte may still leave a readable picture, so validity is left open; what must hold
    // is that the damage yields no other size.
    if (image.isValid()) {
      EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 8, 4)) << "flip at " << at;
    }
  }

  juce::JPEGImageFormat jpegFormat;
  const juce::MemoryBlock jpeg =
      Written(std::move(jpegFormat), juce::Colours::green, juce::Colours::white, 32, 16, juce::Image::RGB);
  // The result is dropped since a cut JPEG may still decode in part; the loop only needs the calls
  // to return.
  for (std::size_t cut = 0; cut < jpeg.getSize(); cut += 7) static_cast<void>(DecodePicture(jpeg.getData(), cut));
  for (std::size_t at = 0; at < jpeg.getSize(); ++at) {
    juce::MemoryBlock flipped = jpeg;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    const juce::Image image = Decode(flipped);
    if (image.isValid()) {
      EXPECT_LE(image.getWidth(), kMaxPictureSide);
    }
  }

  EXPECT_FALSE(Decode(Written(juce::PNGImageFormat(), juce::Colours::red, juce::Colours::red, kMaxPictureSide + 1, 1))
                   .isValid());
  const std::string foreign[] = {"", "GIF89a", "<svg/>", std::string("\x89PNG\r\n\x1a\n", 8), "\xFF\xD8\xFF"};
  for (const std::string& bytes : foreign) EXPECT_FALSE(DecodePicture(bytes.data(), bytes.size()).isValid());
}

}  // namespace
