#pragma once

#include <juce_core/juce_core.h>

// The component that imports whole files as new tracks (the main component). The timeline finds it by walking
// up its parents when a project, score or track-data file is dropped on it. Each import asks its own questions.
class FileImportTarget {
 public:
  virtual void ImportQPX(const juce::String& path) = 0;
  virtual void ImportMIDI(const juce::String& path) = 0;
  virtual void ImportMusicXML(const juce::String& path) = 0;
  virtual void ImportDwsprj(const juce::String& path) = 0;

 protected:
  ~FileImportTarget() = default;
};
