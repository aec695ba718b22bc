#pragma once

// What the singer tracks do alike around a track-data import: the voice an import takes, and the editor-state
// elements an import takes over.

#include <juce_data_structures/juce_data_structures.h>

#include "app/services/voice_catalogue.h"

// The editor-state elements of `imported` (editor size, panel controller, control panel, adjust tool bar, main
// panel) replace those of `state`, in that order; an element `imported` lacks leaves none in `state`.
void TakeOverEditorState(juce::ValueTree& state, const juce::ValueTree& imported);

// The installed voice for a saved `state` (ChooseSavedVoice); when that one is not installed, another installed
// singing voice, with `replaced` set (invalid when there is none).
juce::ValueTree ChooseInstalledVoice(const VoiceCatalogue& catalogue, const juce::ValueTree& state, bool& replaced);
