#include "app/services/speaker_picture.h"

#include <cstddef>

#include "app/document/common_utilities.h"
#include "app/services/checked_text.h"
#include "app/services/picture_decoder.h"

// The placeholder's PNG bytes, generated into the build from resources/speaker_placeholder.png.
extern const unsigned char kSpeakerPlaceholderPng[];
extern const std::size_t kSpeakerPlaceholderPngSize;

namespace {

// Far beyond any picture a voice comes with; a larger file is not read.
constexpr std::size_t kMaxSpeakerPictureBytes = 16 << 20;

}  // namespace

juce::String GetSpeakerPictureName(const juce::String& address) {
  juce::String path = address.upToFirstOccurrenceOf("#", false, false).upToFirstOccurrenceOf("?", false, false);
  const int scheme = path.indexOf("://");
  if (scheme >= 0) {
    // Past the scheme the host comes first: without a "/" after it there is no path.
    const juce::String rest = path.substring(scheme + 3);
    const int slash = rest.indexOfChar('/');
    if (slash < 0) return {};
    path = rest.substring(slash);
  }
  return path.fromLastOccurrenceOf("/", false, false);
}

juce::File GetSpeakerPictureFile(const juce::File& root, const SpeakerInformation_V2& speaker) {
  if (root == juce::File() || speaker.voices.empty()) return {};
  const juce::String stem = CommonUtilities::GetFilenameWithoutExtension(speaker.voices.back().name);
  const juce::String name = GetSpeakerPictureName(speaker.image);
  if (!CommonUtilities::IsSinglePathComponent(stem) || !CommonUtilities::IsSinglePathComponent(name)) return {};
  return root.getChildFile(stem).getChildFile(name);
}

std::unique_ptr<juce::Drawable> LoadSpeakerPicture(const juce::File& file) {
  if (file == juce::File() || !file.existsAsFile()) return nullptr;
  if (file.getSize() > static_cast<juce::int64>(kMaxSpeakerPictureBytes)) return nullptr;
  juce::MemoryBlock bytes;
  if (!file.loadFileAsData(bytes) || bytes.getSize() > kMaxSpeakerPictureBytes) return nullptr;
  if (const juce::Image image = DecodePicture(bytes.getData(), bytes.getSize()); image.isValid()) {
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage(image);
    return drawable;
  }
  juce::String error;
  const std::unique_ptr<juce::XmlElement> svg =
      ParseCheckedXml({static_cast<const char*>(bytes.getData()), bytes.getSize()}, kMaxSpeakerPictureBytes, error);
  if (svg == nullptr || !svg->hasTagName("svg")) return nullptr;
  return juce::Drawable::createFromSVG(*svg);
}

juce::Image MakeSpeakerPlaceholderImage() {
  return juce::ImageFileFormat::loadFrom(kSpeakerPlaceholderPng, kSpeakerPlaceholderPngSize);
}
