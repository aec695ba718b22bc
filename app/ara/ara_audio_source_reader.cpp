/*
 * Serves JUCE's sample reads from the host's float audio access. The constructor copies the
 * source's format once, so later changes to the source do not reach this reader's fields. Each
 * read then walks the request in chunks, giving the host one pointer per source channel every
 * time.
 */
#include "app/ara/ara_audio_source_reader.h"

#include <algorithm>

#include "app/ara/ara_region_objects.h"

namespace dwara {
namespace {

constexpr int SCRATCH_SAMPLES = 1024;

}  // namespace

ARAAudioSourceReader::ARAAudioSourceReader(ARAAudioSource& source)
    : juce::AudioFormatReader(nullptr, "ARAAudioSourceReader"),
      source_(source),
      scratch_(std::max(source.getChannelCount(), 1), SCRATCH_SAMPLES),
      channels_(static_cast<size_t>(std::max(source.getChannelCount(), 1)), nullptr) {
  sampleRate = source.getSampleRate();
  bitsPerSample = 32;
  lengthInSamples = std::max<juce::int64>(source.getSampleCount(), 0);
  numChannels = static_cast<unsigned int>(std::max(source.getChannelCount(), 0));
  // JUCE hands over int pointers even for float data; this flag tells callers that the 32-bit
  // slots hold floats, which is what makes the cast in readSamples valid.
  usesFloatingPointData = true;
}

bool ARAAudioSourceReader::readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                       juce::int64 startSampleInFile, int numSamples) {
  if (numChannels == 0) return false;
  // The host fills every channel of the source: wanted ones straight into the caller's buffer, the others into
  // the scratch buffer, a chunk at a time.
  for (int done = 0; done < numSamples;) {
    // A request for 2500 samples runs as 1024, 1024 and 452, so a chunk never outgrows the scratch
    // buffer.
    const int count = std::min(SCRATCH_SAMPLES, numSamples - done);
    for (size_t c = 0; c < channels_.size(); ++c) {
      const int channel = static_cast<int>(c);
      float* wanted = channel < numDestChannels && destChannels[channel] != nullptr
                          ? reinterpret_cast<float*>(destChannels[channel]) + startOffsetInDestBuffer + done
                          : nullptr;
      channels_[c] = wanted != nullptr ? wanted : scratch_.getWritePointer(channel);
    }
    // A refusal ends the read at once; chunks delivered before it stay in the caller's buffer.
    if (!source_.readAudioSamples(startSampleInFile + done, count, channels_.data())) return false;
    done += count;
  }
  return true;
}

}  // namespace dwara
