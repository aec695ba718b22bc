#pragma once

// What the singer tracks do alike around a track-data import: the warning before a state that a newer version
// saved, the voice an import takes, and the editor-state elements an import takes over.

#include <functional>

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/message_boxes.h"
#include "app/services/voice_catalogue.h"

// Message thread. When `tree` was saved by a version newer than `appVersion`, `import` runs once the user has
// closed the warning shown over `parent` (may be null); otherwise it runs at once.
void ImportAfterVersionCheck(const juce::ValueTree& tree, const juce::String& appVersion, MessageBoxes& boxes,
                             juce::Component* parent, std::function<void()> import);

// The editor-state elements of `imported` (editor size, panel controller, control panel, adjust tool bar, main
// panel) replace those of `state`, in that order; an element `imported` lacks leaves none in `state`.
void TakeOverEditorState(juce::ValueTree& state, const juce::ValueTree& imported);

// The installed voice for a saved `state` (ChooseSavedVoice); when that one is not installed, another installed
// singing voice, with `replaced` set (invalid when there is none).
juce::ValueTree ChooseInstalledVoice(const VoiceCatalogue& catalogue, const juce::ValueTree& state, bool& replaced);
