/*
 * Reads the tempo and time signature in force at a tick as text, and changes them by looking up
 * the governing mark and its index, which the singer or the chooser then uses to address that
 * mark.
 */
#include "app/symbols/tool_bar_info_values.h"

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/document/musical_symbol_utilities.h"
#include "app/symbols/mark_choosers.h"

namespace ToolBarInfoValues {

juce::String TempoText(const Score& score, int tick) {
  // Preset because the result of the lookup is not examined: this value is shown if GetTempo
  // leaves it alone.
  double tempo = 120.0;
  score.tempo_track_->GetTempo(tick, tempo);
  return juce::String(tempo, 2);
}

juce::String TimeSignatureText(const Score& score, int tick) {
  int beats = 4;
  int beatType = 4;
  score.time_signature_track_->GetTimeSignature(tick, beats, beatType);
  return juce::String::formatted("%u/%u", static_cast<unsigned>(beats), static_cast<unsigned>(beatType));
}

juce::ValueTree ApplyTypedTempo(Singer& singer, int tick, const juce::String& text) {
  int index = -1;
  juce::ValueTree mark = singer.GetScore().tempo_track_->GetEvent(tick, index);
  if (!mark.isValid() || index < 0) return {};
  MusicalSymbolUtilities::UpdateTempoMark(mark, text);
  // Runs whether or not the text was accepted, and the mark is returned either way.
  singer.ChangeMark(index, mark, false);
  return mark;
}

void ShowTimeSignatureChooser(Singer& singer, int tick, juce::Component& target) {
  int index = -1;
  const juce::ValueTree mark = singer.GetScore().time_signature_track_->GetEvent(tick, index);
  if (!mark.isValid() || index < 0) return;
  juce::PopupMenu menu;
  // The menu owns the chooser, which therefore outlives this function; showMenuAsync returns at
  // once.
  menu.addCustomItem(1, std::make_unique<TimeSignaturePopupComponent>(singer, mark, index, nullptr), nullptr, {});
  menu.showMenuAsync(juce::PopupMenu::Options()
                         .withParentComponent(target.findParentComponentOfClass<juce::AudioProcessorEditor>())
                         .withTargetComponent(&target));
}

}  // namespace ToolBarInfoValues
