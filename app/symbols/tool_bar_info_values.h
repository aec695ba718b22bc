#pragma once

// The tempo and time-signature values that the tool bars of both editors show at the play position, the tempo
// typed into them and the time-signature chooser opened from them.

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/document/score.h"
#include "app/wrapper/singer.h"

namespace ToolBarInfoValues {

// The tempo in force at `tick` with two decimals ("120.00"); 120 when the song gives none.
juce::String TempoText(const Score& score, int tick);
// The time signature in force at `tick` ("6/8"); 4/4 when the song gives none.
juce::String TimeSignatureText(const Score& score, int tick);
// Writes the typed tempo into the tempo mark in force at `tick` (taken only within 20 to 400 bpm) and applies
// it to the track as one change; the mark, or an invalid tree when no mark is in force there.
juce::ValueTree ApplyTypedTempo(Singer& singer, int tick, const juce::String& text);
// Opens the chooser of the time-signature mark in force at `tick`, attached to `target` and parented to the
// nearest plug-in editor window; nothing without such a mark.
void ShowTimeSignatureChooser(Singer& singer, int tick, juce::Component& target);

}  // namespace ToolBarInfoValues
