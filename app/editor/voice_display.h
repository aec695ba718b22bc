#pragma once

// What the editor surfaces show of a track's voice: the speaker's recommended note and tempo ranges and the
// voice's special symbols, looked up in the voice catalogue.

#include <optional>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "app/editor/main_panel.h"
#include "app/services/special_symbol_information.h"
#include "app/services/voice_catalogue.h"

namespace VoiceDisplay {

struct Shown {
  // The catalogue voice of the tree; none when no speaker lists it.
  std::optional<VoiceInformation_V2> voice;
  int lower_bpm = 0;
  int upper_bpm = 0;
  std::vector<SpecialSymbolInformation> special_symbols;
};

// Clears the piano keys', the piano-roll background's and the mark lanes' recommended ranges and the note
// editor's special symbols, then shows those of the catalogue voice matching `voice`. A voice listed by several
// speakers takes the last one's ranges.
Shown ShowOnMainPanel(MainPanel& panel, const juce::ValueTree& voice, const std::vector<SpeakerInformation_V2>& speakers);

}  // namespace VoiceDisplay
