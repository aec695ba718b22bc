#pragma once

#include <juce_data_structures/juce_data_structures.h>

// An editor window whose layout travels with its track's saved state.
class IEditorState {
 public:
  virtual ~IEditorState() = default;
  // Writes the editor's layout elements into the track's state tree, replacing earlier ones.
  virtual void AddStateInformation(juce::ValueTree& state) const = 0;
};
