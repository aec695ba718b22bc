#pragma once

// What the single-note and multiple-note editors share: the pitch list, the text fields, the attribute and
// expression lists, the do-re-mi lyric of a pitch and the layout of the rows.

#include <array>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/special_symbol_information.h"
#include "app/wrapper/dw_singer_wrapper.h"

namespace NotePropertyRows {

// The five note attributes and their texts, in display order.
const std::array<juce::Identifier, 5>& AttributeIds();
const std::array<const char*, 5>& AttributeTexts();
// The six row captions.
const std::array<const char*, 6>& RowTexts();
inline constexpr char INVALID_EXPRESSION_TOOLTIP[] =
    "This singing expression is invalid for the currently selected voice library.";

// "C5" for note 60 with the middle-C setting 0; "E-1" for note 4 with 1.
juce::String PitchText(int noteNumber, int middleC);
// Note numbers 103 down to 4, one menu column per octave.
void FillPitchList(juce::ComboBox& box, int middleC);
int NoteNumberOf(const juce::ValueTree& note);
void SetPitch(juce::ValueTree& note, int noteNumber);

// Font height 15; the phoneme field takes only phoneme characters, without a length limit.
void StyleLyricField(juce::TextEditor& field);
void StylePhonemeField(juce::TextEditor& field);

// True when one of the voice's expression groups is named exactly `label`.
bool IsOffered(const std::vector<SpecialSymbolInformation>& symbols, const juce::String& label);
// Red text and a tooltip for an expression the voice lacks.
template <typename Toggle>
void MarkAsNotOffered(Toggle& toggle) {
  toggle.setColour(juce::ToggleButton::textColourId, juce::Colours::red);
  toggle.setTooltip(juce::translate(INVALID_EXPRESSION_TOOLTIP));
}

// The do-re-mi syllable of `noteNumber` in the track's voice language for a note at `clock`: counted from the
// tonic of the key in force there when `followKey`, else from C in major.
juce::String DoReMiLyric(const DWSingerWrapper& wrapper, int clock, int noteNumber, bool followKey);

// The editor's height for n expression toggles.
int Height(int expressions);

// Lays the rows out for an editor `width` wide; each box shrinks to the height left.
struct Rows {
  std::array<juce::Label*, 6> labels;
  juce::ComboBox* pitch;
  juce::TextEditor* lyric;
  juce::TextEditor* phoneme;
  std::array<juce::Component*, 5> attributes;
  std::vector<juce::Component*> expressions;
};
void LayOut(const Rows& rows, int width, int height);

}  // namespace NotePropertyRows
