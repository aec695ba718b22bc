#pragma once

// The short texts of tempo, time-signature, key-signature and dynamics marks, and the parsers that turn a
// typed text back into a mark. The parsers change the given mark directly (no undo) and return false, with
// the mark untouched, when they refuse the text.

#include <juce_data_structures/juce_data_structures.h>

namespace MusicalSymbolUtilities {

// Indexed by "Fifths" + 7.
inline const juce::StringArray KEY_MAJOR{"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C",
                                         "G",  "D",  "A",  "E",  "B",  "F#", "C#"};
inline const juce::StringArray KEY_MINOR{"Abm", "Ebm", "Bbm", "Fm",  "Cm",  "Gm",  "Dm", "Am",
                                         "Em",  "Bm",  "F#m", "C#m", "G#m", "D#m", "A#m"};
// The note values accepted as a beat type.
inline const juce::StringArray BEAT_TYPE_LIST{"1", "2", "4", "8", "16", "32"};
// Indexed by the "Value" of a dynamics mark; 5, "N", is the normal level.
inline const juce::StringArray SUDDEN_DYNAMICS_TYPE_LIST{"pppp", "ppp", "pp", "p",   "mp",  "N",
                                                         "mf",   "f",   "ff", "fff", "ffff"};

juce::String GetTempoText(const juce::ValueTree& mark);
juce::String GetTimeSignatureText(const juce::ValueTree& mark);
juce::String GetKeySignatureText(const juce::ValueTree& mark);
juce::String GetDynamicsText(const juce::ValueTree& mark);

// The leading number, rounded to three decimals, from 20 to 400.
bool UpdateTempoMark(juce::ValueTree& mark, const juce::String& text);
// "Beats/BeatType": Beats 1 to 99, BeatType one of BEAT_TYPE_LIST.
bool UpdateTimeSignatureMark(juce::ValueTree& mark, const juce::String& text);
// A key name of either table, ignoring case; a few enharmonic spellings are accepted too.
bool UpdateKeySingnatureMark(juce::ValueTree& mark, const juce::String& text);
// A dynamics name, ignoring case; "pp pp" and "ff ff" stand for "pppp" and "ffff".
bool UpdateDynamicsMark(juce::ValueTree& mark, const juce::String& text);

}  // namespace MusicalSymbolUtilities
