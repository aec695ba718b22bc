/*
 * Resets the recommended ranges and special symbols on the editor surfaces, then refills them from
 * the catalogue entry that equals the track's converted voice. Matched values go both to the
 * surfaces and into the returned struct, so a caller needs no second lookup.
 */
#include "app/editor/voice_display.h"

namespace VoiceDisplay {

Shown ShowOnMainPanel(MainPanel& panel, const juce::ValueTree& voice,
                      const std::vector<SpeakerInformation_V2>& speakers) {
  PianoKeys& keys = panel.piano_keys_;
  PianoRollBackground& background = panel.background_;
  MusicalSymbolPanel& symbols = panel.symbol_panel_;
  NoteLabelSequence& sequence = panel.note_editor_;
  // Without this reset, a voice that has no match would leave the previous voice's ranges and
  // symbols on show.
  keys.SetRecommendedRange(0, 0);
  background.SetRecommendedRange(0, 0);
  symbols.recommendedTempoMin = symbols.recommendedTempoMax = 0;
  sequence.voice_symbols_.clear();

  Shown shown;
  shown.voice = VoiceInformation_V2::ConvertVoiceInfo(voice, speakers);
  if (shown.voice) {
    for (const SpeakerInformation_V2& speaker : speakers) {
      for (const VoiceInformation_V2& version : speaker.voices) {
        // The loops run on after a match; stopping early would make the first matching speaker win
        // instead of the last.
        if (!version.Equals(*shown.voice)) continue;
        keys.SetRecommendedRange(speaker.lower_note_number, speaker.upper_note_number);
        background.SetRecommendedRange(speaker.lower_note_number, speaker.upper_note_number);
        symbols.recommendedTempoMin = shown.lower_bpm = speaker.lower_bpm;
        symbols.recommendedTempoMax = shown.upper_bpm = speaker.upper_bpm;
        sequence.voice_symbols_ = shown.special_symbols = version.special_symbols;
      }
    }
  }
  keys.repaint();
  background.repaint();
  sequence.UpdateSpecialSymbolObject();
  return shown;
}

}  // namespace VoiceDisplay
