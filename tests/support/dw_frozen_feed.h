#pragma once

// A freeze WAV opened for a track's blocks the way a track opens its own: mono, read ahead by the shared worker.

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/services/read_ahead_sample_feed.h"

namespace dwtest {

// The feed over `file`, keeping the worker running while it lives; null when the file cannot be read ahead.
inline std::shared_ptr<ReadAheadSampleFeed> OpenFrozenFeed(const juce::File& file) {
  ReadAheadSampleFeed::Options options;
  options.channels = 1;
  options.ring_frames = 131072;
  options.chunk_frames = 4096;
  const juce::SharedResourcePointer<SampleFeedWorker> worker;
  juce::Result result = juce::Result::ok();
  std::unique_ptr<ReadAheadSampleFeed> feed = ReadAheadSampleFeed::Open(file, options, worker->GetThread(), result);
  if (feed == nullptr) return nullptr;
  return {feed.release(), [worker](ReadAheadSampleFeed* done) { delete done; }};
}

}  // namespace dwtest
