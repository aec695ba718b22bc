#include "engine/parameters/dw_note_log_f0.h"

#include "engine/foundation/dw_configuration.h"
#include "engine/score/dw_score_pitch.h"

namespace dwsinger2 {

std::optional<PitchClassPrefix> FindPitchClass(const std::string& note) {
  // The score's step names run C, Db, D, ... B, which is the order the prefixes must be tried in.
  for (std::size_t i = 0; i < ScorePitch::STEPS.size(); ++i) {
    const std::string& name = ScorePitch::STEPS[i];
    if (note.compare(0, name.size(), name) == 0) return PitchClassPrefix{static_cast<int>(i), name.size()};
  }
  return std::nullopt;
}

std::optional<double> NoteLogF0WithUnsignedOctave(const std::string& note) {
  const std::optional<PitchClassPrefix> prefix = FindPitchClass(note);
  if (!prefix) return std::nullopt;
  const std::string octave_text = note.substr(prefix->length);
  // Unsigned extraction would wrap "-1" to the largest octave.
  const double octave =
      octave_text.empty() || octave_text[0] == '-' ? 0.0 : static_cast<double>(FromStr<unsigned long>(octave_text));
  return NoteNumberLogF0(12.0 * octave + prefix->pitch_class);
}

}  // namespace dwsinger2
