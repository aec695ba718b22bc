/*
 * Defines the constants as inline variables, so all files that include them share one object for
 * each.
 */
#pragma once

// The standalone application's name, track volume and pan ranges, project-tree names and interface languages.

#include <array>

#include <juce_core/juce_core.h>

inline const juce::String HOST_APPLICATION_NAME{"Arvelle"};
// Skew 1 makes the scale linear in dB: -45 dB lies at 0.5, and 0 dB at 100 / 110, about 0.91.
inline const juce::NormalisableRange<float> VOLUME_NORMALIZER{-100.0f, 10.0f, 0.1f, 1.0f, false};  // dB
// Centre pan, 0, lies at 0.5 of the range.
inline const juce::NormalisableRange<float> PAN_NORMALIZER{-1.0f, 1.0f, 0.01f, 1.0f, false};

// A tree node or property is matched by the quoted text, not by the C++ name. After a change to a
// text, trees that carry the old one no longer match.
inline const juce::Identifier TAG_HOST_ROOT{"DWSolution"};
inline const juce::Identifier TAG_PLAY_CONTROL{"PlayControl"};
inline const juce::Identifier TAG_GUI_STATUS{"GUIStatus"};
inline const juce::Identifier TAG_TRACKS{"Tracks"};
inline const juce::Identifier TAG_TRACK{"Track"};
inline const juce::Identifier TAG_AUDIO_EVENT{"AudioEvent"};
inline const juce::Identifier ATTRIBUTE_PLAY_POSITION{"PlayPosition"};
inline const juce::Identifier ATTRIBUTE_LOOP{"Loop"};
inline const juce::Identifier ATTRIBUTE_LOOP_START{"LoopStart"};
inline const juce::Identifier ATTRIBUTE_LOOP_END{"LoopEnd"};
inline const juce::Identifier ATTRIBUTE_GRID_MODE{"GridMode"};
inline const juce::Identifier ATTRIBUTE_TRACK_TYPE{"Type"};
inline const juce::Identifier ATTRIBUTE_TRACK_NAME{"Name"};
inline const juce::Identifier ATTRIBUTE_TRACK_STATE{"State"};
inline const juce::Identifier ATTRIBUTE_TRACK_VOLUME{"Volume"};
inline const juce::Identifier ATTRIBUTE_TRACK_PAN{"Pan"};
inline const juce::Identifier ATTRIBUTE_PLUGIN_DATA{"PluginData"};
inline const juce::Identifier ATTRIBUTE_AUDIO_PATH{"Path"};
inline const juce::Identifier ATTRIBUTE_AUDIO_OFFSET{"Offset"};

// User-interface language codes, in this order.
inline const std::array<juce::String, 3> lang_code{"ja", "en", "zh"};
