/*
 * Builds a score from single calls or from MusicXML and replays it into another receiver. The
 * adding calls turn plain numbers into the engine score's own types, most of them refusing
 * out-of-range numbers first, and the score is touched inside Guarded, so that an exception from
 * it comes back as a status number. CopyTo goes the other way: the engine score writes itself to a
 * ScoreAdapter, which turns each event back into the same plain numbers for the sink.
 */
#include "engine/synthesis/api/dw_score.h"

#include <array>
#include <exception>

#include "engine/foundation/dw_status_code.h"
#include "engine/score/dw_singer_score.h"
#include "engine/synthesis/api/dw_score_adapter.h"

namespace dwsinger2 {
namespace {

constexpr unsigned long SUCCESS = StatusCode::CODE_SUCCESS;
constexpr unsigned long INVALID_INPUT = StatusCode::CODE_INVALID_INPUT_ERROR;
// Given to the adapter as the score's resolution; as it equals the sink's own ticks per quarter,
// CopyTo passes lengths on unchanged.
constexpr unsigned long SCORE_TICKS_PER_QUARTER = 960;

// Runs `action`, turning what the score throws into a status number.
template <typename Action>
unsigned long Guarded(Action&& action) {
  try {
    return action();
  } catch (const std::exception&) {
    // Covers whatever derives from std::exception, including what ScoreAdapter throws when a sink
    // refuses a call; the message is dropped and only the number survives.
    return INVALID_INPUT;
  } catch (...) {
    return static_cast<unsigned long>(StatusCode::CODE_UNKNOWN_ERROR);
  }
}

// The index is not checked here: AddNote refuses anything above 3 before it calls this. The order
// of the table is the numbering that IDWScore documents, and the adapter's SyllabicOf maps it
// back.
const ScoreSyllabic& SyllabicOf(unsigned long syllabic) {
  static const std::array<const ScoreSyllabic*, 4> SYLLABICS = {&ScoreSyllabic::SINGLE, &ScoreSyllabic::BEGIN,
                                                                &ScoreSyllabic::MIDDLE, &ScoreSyllabic::END};
  return *SYLLABICS[syllabic];
}

}  // namespace

DWScore::DWScore() : score_(std::make_unique<SingerScore>()) {}

// Defined here, where SingerScore is a complete type, because the header only declares it and
// unique_ptr must see the whole type to delete it.
DWScore::~DWScore() = default;

unsigned long DWScore::Clear() {
  return Guarded([&] {
    score_->GetDoctor().Clear();
    return SUCCESS;
  });
}

unsigned long DWScore::LoadFromMusicXML(const std::string& path) {
  return Guarded([&] { return score_->LoadFromMusicXML(path).ToNumber(); });
}

unsigned long DWScore::LoadFromMusicXML(const std::vector<unsigned char>& bytes) {
  return Guarded([&] { return score_->LoadFromMusicXML(bytes).ToNumber(); });
}

unsigned long DWScore::LoadFromMusicXML(const unsigned char* data, unsigned long size) {
  return Guarded([&] { return score_->LoadFromMusicXML(data, size).ToNumber(); });
}

unsigned long DWScore::SaveToMusicXML(const std::string& path) const {
  return Guarded([&] { return score_->SaveToMusicXML(path).ToNumber(); });
}

unsigned long DWScore::SaveToMusicXML(std::vector<unsigned char>& bytes) const {
  return Guarded([&] { return score_->SaveToMusicXML(bytes).ToNumber(); });
}

unsigned long DWScore::AddKeyMark(unsigned long mode, int fifths) {
  // Only the mode is checked here; fifths goes to ScoreKey as given, and a std::exception thrown
  // over it becomes INVALID_INPUT.
  if (mode > 1) return INVALID_INPUT;
  return Guarded([&] {
    score_->AddKeyMark(ScoreKey(mode == 1 ? ScoreMode::MINOR : ScoreMode::MAJOR, fifths));
    return SUCCESS;
  });
}

unsigned long DWScore::AddBeatMark(unsigned long beats, unsigned long beatType) {
  return Guarded([&] {
    score_->AddBeatMark(ScoreBeat(beats, beatType));
    return SUCCESS;
  });
}

unsigned long DWScore::AddTempoMark(double tempo) {
  if (!(tempo > 0.0)) return INVALID_INPUT;  // NaN too
  return Guarded([&] {
    score_->AddTempoMark(tempo);
    return SUCCESS;
  });
}

unsigned long DWScore::AddSuddenDynamicsMark(unsigned long index) {
  // The table has 11 entries, so 0 to 10 pass; the check must come before the table is indexed.
  if (index >= SUDDEN_DYNAMICS_BY_INDEX.size()) return INVALID_INPUT;
  return Guarded([&] {
    score_->AddDynamicsMark(*SUDDEN_DYNAMICS_BY_INDEX[index]);
    return SUCCESS;
  });
}

unsigned long DWScore::AddGradualDynamicsMark(unsigned long index) {
  return Guarded([&] {
    switch (index) {
      case 0: score_->StartCrescendo(); break;
      case 1: score_->StopCrescendo(); break;
      case 2: score_->StartDiminuendo(); break;
      case 3: score_->StopDiminuendo(); break;
      default: return INVALID_INPUT;
    }
    return SUCCESS;
  });
}

unsigned long DWScore::AddNote(unsigned long length, const std::string& lyric, unsigned long noteNumber, bool accent,
                               bool staccato, unsigned long tie, unsigned long slur, unsigned long syllabic,
                               bool breath, unsigned long language) {
  // Refused before a note is built, so a bad value leaves the score as it was. The syllabic limit
  // also keeps SyllabicOf inside its table.
  if (length == 0 || tie > 2 || slur > 2 || syllabic > 3) return INVALID_INPUT;
  return Guarded([&] {
    ScoreNote note;
    note.SetRest(false);
    note.SetDuration(length);
    // Splits the number into pitch class and octave: 69 gives 9 and 5, and ScoreAdapter::AddNote
    // joins them again as 5 * 12 + 9.
    note.SetPitch(ScorePitch(static_cast<int>(noteNumber % 12), static_cast<int>(noteNumber / 12), 0));
    note.SetLyric(lyric);
    note.SetAccent(accent);
    note.SetStaccato(staccato);
    note.SetBreathToNext(breath);
    note.SetTieStart(tie == 1);
    note.SetTieStop(tie == 2);
    note.SetSlurStart(slur == 1);
    note.SetSlurStop(slur == 2);
    note.SetSyllabic(SyllabicOf(syllabic));
    // A language outside 1 to 6 does not refuse the note; it is stored as UNKNOWN.
    note.SetLanguage(language >= 1 && language <= 6 ? static_cast<AnalysisLanguage>(language)
                                                    : AnalysisLanguage::UNKNOWN);
    score_->AddNote(note);
    return SUCCESS;
  });
}

unsigned long DWScore::AddRest(unsigned long length) {
  if (length == 0) return INVALID_INPUT;
  return Guarded([&] {
    ScoreNote rest;
    rest.SetRest(true);
    rest.SetDuration(length);
    score_->AddNote(rest);
    return SUCCESS;
  });
}

// The sink's own status number is not passed on: any refusal comes back as INVALID_INPUT. Events
// sent before the refusal stay in the sink, as nothing here takes them back.
unsigned long DWScore::CopyTo(IDWScore& sink) const {
  return Guarded([&] {
    ScoreAdapter adapter(sink, SCORE_TICKS_PER_QUARTER);
    score_->Write(adapter);
    return SUCCESS;
  });
}

}  // namespace dwsinger2
