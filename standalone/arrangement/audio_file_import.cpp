#include "standalone/arrangement/audio_file_import.h"

#include <cstring>
#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/document/host_tags.h"

namespace AudioFileImport {
namespace {

// A data chunk size that streaming writers leave when they cannot go back to the header: the length is unknown,
// and readers take the sound up to the end of the file.
constexpr juce::uint32 kUnknownDataSize = 0xFFFFFFFFu;

bool Is(const char (&id)[4], const char* expected) { return std::memcmp(id, expected, 4) == 0; }

// Whether a RIFF WAVE file ends before its data chunk does, as a file cut short by a failed copy or download
// does. Any other file, and a WAV without a data chunk, is left to the format readers.
bool IsWavCutShort(const juce::File& file) {
  juce::FileInputStream in(file);
  if (!in.openedOk()) return false;
  char id[4];
  if (in.read(id, 4) != 4 || !Is(id, "RIFF")) return false;
  in.readInt();
  if (in.read(id, 4) != 4 || !Is(id, "WAVE")) return false;
  const juce::int64 total = in.getTotalLength();
  while (in.getPosition() + 8 <= total) {
    in.read(id, 4);
    const auto size = static_cast<juce::uint32>(in.readInt());
    const juce::int64 body = in.getPosition();
    if (Is(id, "data")) return size != kUnknownDataSize && size != 0 && body + size > total;
    const juce::int64 next = body + size + (size & 1u);
    // A chunk before the sound that runs past the end: the sound itself is gone.
    if (next > total) return true;
    in.setPosition(next);
  }
  return false;
}

}  // namespace

juce::String Refusal(const juce::File& file) {
  juce::AudioFormatManager formats;
  formats.registerBasicFormats();
  if (std::unique_ptr<juce::AudioFormatReader>(formats.createReaderFor(file)) == nullptr) {
    return TRANS("This file is not an audio file.") + "\n" + file.getFullPathName();
  }
  if (IsWavCutShort(file)) {
    return TRANS("This audio file is cut short: it holds less sound than its header announces.") + "\n" +
           file.getFullPathName();
  }
  return {};
}

bool AddTrack(ITrackControl& tracks, MessageBoxes& boxes, const juce::File& file) {
  if (const juce::String refusal = Refusal(file); refusal.isNotEmpty()) {
    boxes.ShowWarning(HOST_APPLICATION_NAME, refusal);
    return false;
  }
  return tracks.AddTrack(ITrackControl::AUDIO, tracks.GetNumTracks(), file.getFullPathName());
}

bool AddEvent(ITrackControl& tracks, MessageBoxes& boxes, int index, const juce::File& file, double offset) {
  if (const juce::String refusal = Refusal(file); refusal.isNotEmpty()) {
    boxes.ShowWarning(HOST_APPLICATION_NAME, refusal);
    return false;
  }
  return tracks.AddEvent(index, file.getFullPathName(), offset);
}

}  // namespace AudioFileImport
