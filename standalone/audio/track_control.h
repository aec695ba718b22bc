#pragma once

#include <juce_core/juce_core.h>

// The interface through which the user interface inspects and changes the standalone's track list.
class ITrackControl {
 public:
  // One audio event of an audio track.
  struct EventInfo {
    juce::String path;    // full path of the audio file
    double offset = 0.0;  // start on the timeline, seconds
    double length = 0.0;  // length of the file's audio, seconds
  };

  virtual ~ITrackControl() = default;
};
