/*
 * Receives the events of an engine score one at a time and passes each on as an IDWScore call made
 * of plain numbers. Small helpers reduce a note's flags and types to the sink's codes, and lengths
 * are rescaled to 960 ticks per quarter. The sink answers with status numbers while the score's
 * writer expects void calls, so a refusal is thrown as an exception, which also ends the replay at
 * that event.
 */
#include "engine/synthesis/api/dw_score_adapter.h"

#include <array>
#include <stdexcept>

namespace dwsinger2 {
namespace {

constexpr unsigned long SINK_TICKS_PER_QUARTER = 960;

void Check(unsigned long status, const char* message) {
  if (status != 0) throw std::runtime_error(message);
}

// A note that both ends one tie and starts another gives 0, since the sink's code holds only one
// of the two.
unsigned long TieOf(const ScoreNote& note) {
  if (note.IsTieStart() && !note.IsTieStop()) return 1;
  if (note.IsTieStop() && !note.IsTieStart()) return 2;
  return 0;
}

// Unlike TieOf, a note with both marks counts as a start.
unsigned long SlurOf(const ScoreNote& note) {
  if (note.IsSlurStart()) return 1;
  if (note.IsSlurStop()) return 2;
  return 0;
}

unsigned long SyllabicOf(const ScoreNote& note) {
  const ScoreSyllabic& syllabic = note.GetSyllabic();
  if (syllabic == ScoreSyllabic::BEGIN) return 1;
  if (syllabic == ScoreSyllabic::MIDDLE) return 2;
  if (syllabic == ScoreSyllabic::END) return 3;
  // SINGLE and whatever else is none of the three above.
  return 0;
}

unsigned long LanguageOf(const ScoreNote& note) { return ToLanguageNumber(note.GetLanguage()); }

}  // namespace

// The position of an entry is its index in both directions: DWScore::AddSuddenDynamicsMark looks
// up by it and AddDynamicsMark below searches for it, so reordering changes what stored numbers
// mean to callers. The extern declaration in the header gives this const array external linkage.
const std::array<const ScoreDynamics*, 11> SUDDEN_DYNAMICS_BY_INDEX = {
    &ScoreDynamics::PPPP, &ScoreDynamics::PPP, &ScoreDynamics::PP,  &ScoreDynamics::P,
    &ScoreDynamics::MP,   &ScoreDynamics::N,   &ScoreDynamics::MF,  &ScoreDynamics::F,
    &ScoreDynamics::FF,   &ScoreDynamics::FFF, &ScoreDynamics::FFFF};

ScoreAdapter::ScoreAdapter(IDWScore& sink, unsigned long resolution) : sink_(sink), resolution_(resolution) {}

// IDWScore has no call that takes an encoding, so it is dropped.
void ScoreAdapter::SetEncoding(const std::string&) {}

void ScoreAdapter::AddTempoMark(double tempo) { Check(sink_.AddTempoMark(tempo), "Failed to add tempo mark."); }

void ScoreAdapter::AddBeatMark(const ScoreBeat& beat) {
  Check(sink_.AddBeatMark(beat.GetBeats(), beat.GetBeatType()), "Failed to add beat mark.");
}

void ScoreAdapter::AddDynamicsMark(const ScoreDynamics& dynamics) {
  for (unsigned long index = 0; index < SUDDEN_DYNAMICS_BY_INDEX.size(); ++index) {
    // Compares values, not addresses, so a copy of a dynamics object is found too.
    if (*SUDDEN_DYNAMICS_BY_INDEX[index] == dynamics) {
      Check(sink_.AddSuddenDynamicsMark(index), "Failed to add sudden dynamics mark.");
      return;
    }
  }
  throw std::runtime_error("Failed to add sudden dynamics mark. Unknown type.");
}

void ScoreAdapter::AddKeyMark(const ScoreKey& key) {
  const unsigned long mode = key.GetMode() == ScoreMode::MINOR ? 1 : 0;
  Check(sink_.AddKeyMark(mode, key.GetOrigFifths()), "ScoreAdapter::AddKeyMark() failed.");
}

void ScoreAdapter::StartCrescendo() {
  Check(sink_.AddGradualDynamicsMark(0), "Failed to add crescendo start mark.");
}

void ScoreAdapter::StopCrescendo() { Check(sink_.AddGradualDynamicsMark(1), "Failed to add crescendo stop mark."); }

void ScoreAdapter::StartDiminuendo() {
  Check(sink_.AddGradualDynamicsMark(2), "Failed to add diminuendo start mark.");
}

void ScoreAdapter::StopDiminuendo() {
  Check(sink_.AddGradualDynamicsMark(3), "Failed to add diminuendo stop mark.");
}

void ScoreAdapter::AddNote(const ScoreNote& note) {
  const unsigned long length = ToSinkTicks(note.GetDuration());
  unsigned long status = 0;
  if (note.IsRest()) {
    status = sink_.AddRest(length);
  } else {
    const ScorePitch& pitch = note.GetPitch();
    const auto noteNumber = static_cast<unsigned long>(pitch.GetOctave() * 12 + pitch.GetStep());
    status = sink_.AddNote(length, note.GetLyric(), noteNumber, note.HasAccent(), note.HasStaccato(), TieOf(note),
                           SlurOf(note), SyllabicOf(note), note.HasBreathToNext(), LanguageOf(note));
  }
  // Shared by notes and rests; the exception type differs from the one Check throws for marks, so
  // a caller can tell them apart.
  if (status != 0) throw std::invalid_argument("ScoreConverter::AddNote()");
}

unsigned long ScoreAdapter::ToSinkTicks(unsigned long duration) const {
  // Multiplies before dividing to keep precision, then rounds down: at a resolution of 480 a
  // duration of 240 becomes 480 ticks, and at 7 a duration of 1 becomes 137. The resolution must
  // not be 0.
  return duration * SINK_TICKS_PER_QUARTER / resolution_;
}

}  // namespace dwsinger2
