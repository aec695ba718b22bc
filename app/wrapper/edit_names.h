#pragma once

#include <cstddef>

#include <juce_core/juce_core.h>

// The names the track's edits give their undo steps: a user curve by its kind ("Pitch" for 8; empty for a kind
// that is no user curve) and a musical mark by its element type ("Tempo", …; empty for any other type).
juce::String GetCurveEditName(std::size_t kind);
juce::String GetMusicalMarkName(const juce::Identifier& type);
