#pragma once

// Reading a host's audio source as a JUCE audio file, and telling the host while the plug-in reads a whole
// source, so that it can show progress.

#include <memory>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

namespace dwara {

class ARAAudioSource;

// Float samples of `source` at its own rate and channel count, through the host's audio access. Reads outside
// the source give zeros; a read the host cannot serve fails. One thread at a time.
class ARAAudioSourceReader : public juce::AudioFormatReader {
 public:
  explicit ARAAudioSourceReader(ARAAudioSource& source);

  bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                   juce::int64 startSampleInFile, int numSamples) override;

  ARAAudioSource& getAudioSource() const { return source_; }

 private:
  ARAAudioSource& source_;
  // Where channels the caller does not want are read to, a chunk at a time; made here, so reads allocate nothing.
  juce::AudioBuffer<float> scratch_;
  std::vector<float*> channels_;
};

enum class ARAAnalysisProgressState { started, updated, completed };

// The host's display of how far the plug-in has read (analysed) an audio source.
class ARAModelUpdateController {
 public:
  virtual ~ARAModelUpdateController() = default;
  virtual void notifyAudioSourceAnalysisProgress(ARAAudioSource* source, ARAAnalysisProgressState state,
                                                 float value) = 0;
};

}  // namespace dwara
