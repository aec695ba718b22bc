#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dwtest {

// Writes `image` as the PNG file `name` in `folder` (made when missing) for review, then reads the file back;
// an invalid image when writing or reading fails.
inline juce::Image WriteSnapshot(const juce::Image& image, const juce::File& folder, const juce::String& name) {
  if (!folder.createDirectory()) return {};
  const juce::File file = folder.getChildFile(name);
  file.deleteFile();
  {
    juce::FileOutputStream out(file);
    if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, out)) return {};
  }
  return juce::ImageFileFormat::loadFrom(file);
}

}  // namespace dwtest
