#pragma once

// Decodes pictures from outside (a speaker's picture in the voice folders) with libpng and libjpeg directly, each
// with its own error exit. JUCE's loaders let a bad file's error return into the library, which then reads and
// writes beyond its buffers; these refuse the file instead.

#include <cstddef>

#include <juce_graphics/juce_graphics.h>

// Wider or higher than any picture a voice comes with; larger ones are refused before they are decoded.
inline constexpr int kMaxPictureSide = 4096;

// The PNG or JPEG picture in `data`, as an ARGB image; an invalid image for anything else, a damaged file, or a
// side beyond kMaxPictureSide.
juce::Image DecodePicture(const void* data, std::size_t size);
