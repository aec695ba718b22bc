#pragma once

// How the plug-in panels reach the host side without knowing the processor: state export and import by path,
// memory block and stream, and the tempo-sync switch.

#include <juce_core/juce_core.h>

class IAudioProcessor {
 public:
  virtual ~IAudioProcessor() = default;

  // Writes the track's whole state as a track-data file at `path`; false when nothing was written.
  virtual bool GetStateInformation(const juce::String& path) = 0;
  // Imports the track-data file at `path` into the track.
  virtual void SetStateInformation(const juce::String& path) = 0;
  // Appends the same serialised state the host keeps to `destination`.
  virtual void GetStateInformation(juce::MemoryBlock& destination) = 0;
  // Imports a serialised state tree read from `input`.
  virtual void SetStateInformation(juce::InputStream& input) = 0;
  // Switches following the host's tempo on or off and tells every open editor.
  virtual void SetTempoSyncEnable(bool enable) = 0;
};
