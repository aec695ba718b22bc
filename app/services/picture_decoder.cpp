/*
 * Turns PNG or JPEG bytes into a JUCE image: the leading bytes choose a decoder, the decoder fills
 * a buffer with RGBA rows, and ToImage copies the rows into an ARGB image. Both decoders check the
 * size in the header before they allocate the rows. A failure travels as false up to
 * DecodePicture, which then ignores the buffer and gives an invalid image.
 */
#include "app/services/picture_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

// Straight RGBA rows, top first, and their size.
struct Pixels {
  std::vector<unsigned char> rgba;
  int width = 0;
  int height = 0;
};

// The cap bounds the buffer and lets the sides fit an int: 4096 by 4096 pixels take 4096 * 4096 *
// 4 = 67108864 bytes.
bool PlausibleSize(unsigned long width, unsigned long height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

bool IsPng(const unsigned char* data, std::size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }
bool IsJpeg(const unsigned char* data, std::size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// libpng's simplified reader keeps its own error jump: a damaged file makes a call return false.
bool ReadPng(const unsigned char* data, std::size_t size, Pixels& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, data, size) == 0) return false;
  if (!PlausibleSize(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  // Must be set before PNG_IMAGE_SIZE, which derives the byte count from it: 100 by 50 pixels at
  // four bytes give 20000.
  image.format = PNG_FORMAT_RGBA;
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  pixels.rgba.assign(PNG_IMAGE_SIZE(image), 0);
  // Finishing frees the reader, whether it succeeds or not.
  return png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr) != 0;
}

// libjpeg knows only the manager, which must stay the first member: LeaveJpeg casts its address
// back to the whole struct to find the jump target.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf exit;
};

[[noreturn]] void LeaveJpeg(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->exit, 1); }
void IgnoreJpegMessage(j_common_ptr) {}

// Only C objects live in this frame, so the jump out of libjpeg skips no destructor; `pixels` belongs to the
// caller.
bool ReadJpeg(const unsigned char* data, std::size_t size, Pixels& pixels) {
  // Zeroed so that the error path can destroy it even if creating it fails: libjpeg releases
  // nothing without a memory manager.
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = LeaveJpeg;
  errors.manager.output_message = IgnoreJpegMessage;
  // Has to come before the calls that can fail, since LeaveJpeg jumps back here with 1 and so into
  // the cleanup.
  if (setjmp(errors.exit) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !PlausibleSize(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  pixels.width = static_cast<int>(info.output_width);
  pixels.height = static_cast<int>(info.output_height);
  const std::size_t stride = static_cast<std::size_t>(pixels.width) * 4;
  pixels.rgba.assign(stride * static_cast<std::size_t>(pixels.height), 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.rgba.data() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

juce::Image ToImage(const Pixels& pixels) {
  // Left uncleared, as the loops write every pixel.
  juce::Image image(juce::Image::ARGB, pixels.width, pixels.height, false);
  const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
  for (int y = 0; y < pixels.height; ++y) {
    const unsigned char* source = pixels.rgba.data() + static_cast<std::size_t>(y) * pixels.width * 4;
    for (int x = 0; x < pixels.width; ++x, source += 4) {
      bitmap.setPixelColour(x, y, juce::Colour(source[0], source[1], source[2], source[3]));
    }
  }
  return image;
}

}  // namespace

juce::Image DecodePicture(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  Pixels pixels;
  const bool read =
      IsPng(bytes, size) ? ReadPng(bytes, size, pixels) : IsJpeg(bytes, size) && ReadJpeg(bytes, size, pixels);
  return read ? ToImage(pixels) : juce::Image();
}
