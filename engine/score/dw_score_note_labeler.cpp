/*
 * Gathers score pieces into one labelled note, takes its syllables from the lyric converters, and
 * writes the result into a label. Measures and groups are shared running totals: a note copies the
 * current total as its own start and then adds itself, so notes have to join in score order. The
 * measure is joined before the pieces arrive, because each piece adds its own ticks, while a group
 * is joined after them, because it takes the whole length at once. Labels are written last, when
 * the totals of measures and groups are complete.
 */
#include "engine/score/dw_score_note_labeler.h"

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/lyrics/dw_preset_pronunciation.h"

namespace dwsinger2 {

namespace {

// Tonic step of the major key of each reduced number of fifths: C, G, D, A, E, B, Gb, Db, Ab, Eb, Bb, F.
constexpr std::array<int, 12> TONIC_STEPS = {0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5};
// A minor key's notes are counted from the relative major's tonic, three semitones up.
constexpr int MINOR_SHIFT = 3;

const char* const PITCH_MESSAGE = "ScoreNoteLabeler::GetPitch() data_list_ is NULL";

// Semitones counted from C of octave 0, so C4 is 48. The octave is widened before multiplying, so
// a large one cannot overflow int.
std::int64_t Semitones(const ScorePitch& pitch) { return pitch.GetStep() + 12 * std::int64_t{pitch.GetOctave()}; }

}  // namespace

void ScoreNoteLabeler::CheckPieces(const char* message) const {
  if (data_list_.empty()) throw std::runtime_error(message);
}

bool ScoreNoteLabeler::IsRest() const {
  CheckPieces("ScoreNoteLabeler::IsRest() data_list_ is NULL");
  return data_list_.front()->GetNote().IsRest();
}

bool ScoreNoteLabeler::AnalyzePresetPronunciation(const ICharRange* range) {
  // A result that is not empty is kept, and later calls return true without looking at their
  // range; an empty one is parsed again.
  if (!preset_pronunciation_.empty()) return true;
  return AnalyzePronunciation(lyric_, preset_pronunciation_, range);
}

std::string ScoreNoteLabeler::GetLyric() const {
  CheckPieces("ScoreNoteLabeler::GetLyric() data_list_ is empty");
  return lyric_;
}

ScoreSyllabic ScoreNoteLabeler::GetSyllabic() const {
  CheckPieces("ScoreNoteLabeler::GetSyllabic() data_list_ is empty");
  ScoreSyllabic result = data_list_.front()->GetNote().GetSyllabic();
  // Folds from left to right, so the order of the pieces matters: each step combines the role
  // found so far with that of the next piece.
  for (size_t i = 1; i < data_list_.size(); ++i) result = CombineSyllabic(result, data_list_[i]->GetNote().GetSyllabic());
  return result;
}

bool ScoreNoteLabeler::HasBreathToNext() const {
  for (const auto& piece : data_list_) {
    if (piece->GetNote().HasBreathToNext()) return true;
  }
  return false;
}

// Builds the whole syllable before storing it. The phrase counts only syllables added while the
// note belongs to it, so SetPhrase has to come before conversion; joining later does not count the
// ones already there.
void ScoreNoteLabeler::AddInfo(const std::vector<ScorePhonemeInfo>& phonemes, AnalysisLanguage language,
                               const std::string& info) {
  auto syllable = std::make_unique<ScoreSyllableLabeler>(language);
  syllable->SetInfo(info);
  for (const ScorePhonemeInfo& phoneme : phonemes) syllable->AddChild(std::make_unique<ScorePhonemeLabeler>(phoneme));
  syllable_list_.push_back(std::move(syllable));
  if (phrase_ != nullptr) phrase_->AddSyllableNum(1);
  if (language != AnalysisLanguage::UNKNOWN) language_ = language;
}

// Reads the totals of measure, phrase, crescendo and diminuendo through pointers at the time of
// the call. Those objects must still exist, and every note must have joined them, or the label
// would show partial totals.
void ScoreNoteLabeler::SetLabel(IScoreNoteLabel& label) const {
  const bool rest = IsRest();
  if (!rest) {
    const ScorePitch pitch = GetPitch();
    label.SetAbsolutePitch(pitch);
    // In A minor (0 fifths) the note A has step 9, and 9 + 3 = 12 falls on the tonic as relative
    // pitch 0.
    const int step = pitch.GetStep() + (key_.GetMode() == ScoreMode::MINOR ? MINOR_SHIFT : 0);
    if (key_.GetFifths() >= TONIC_STEPS.size()) throw std::runtime_error("ScoreNoteLabeler::SetLabel() fifths is out of range");
    const int tonic = TONIC_STEPS[key_.GetFifths()];
    // The remainder of a negative number is negative in C++, so 12 is added and the remainder
    // taken again: C in D major gives 0 - 2 = -2, which becomes 10.
    label.SetRelativePitch(static_cast<unsigned long>(((step - tonic) % 12 + 12) % 12));
  }
  label.SetKey(key_.GetFifths());
  label.SetBeat(beat_);

  // The tick-weighted harmonic mean of the pieces' tempos; a note without ticks has none.
  double beats_time = 0.0;
  // Ticks divided by tempo is proportional to time. 960 ticks at 120 and 960 at 60 give 8 + 16 =
  // 24, and 1920 / 24 is a tempo of 80, not the plain average of 90.
  for (const auto& piece : data_list_) beats_time += static_cast<double>(piece->GetNote().GetDuration()) / piece->GetTempo();
  const unsigned long ticks = GetDuration();
  if (ticks != 0) label.SetTempo(static_cast<double>(ticks) / beats_time);

  label.SetSyllableNum(syllable_list_.size());
  label.SetLength(GetLength());
  if (measure_ != nullptr) label.SetPositionInMeasure(position_in_measure_, measure_->GetMaxPosition());
  if (phrase_ != nullptr) label.SetPositionInPhrase(position_in_phrase_, phrase_->GetPosition());
  label.SetSlurFromPrev(in_slur_from_prev_);
  label.SetSlurToNext(in_slur_to_next_);
  label.SetDynamics(dynamics_);
  // A count of 0 is the default and means that no distance was set, so the field is left out of
  // the label; the same holds for the next three.
  if (length_to_next_accent_.GetCount() > 0) label.SetLengthToNextAccent(length_to_next_accent_);
  if (length_from_prev_accent_.GetCount() > 0) label.SetLengthFromPrevAccent(length_from_prev_accent_);
  if (length_to_next_staccato_.GetCount() > 0) label.SetLengthToNextStaccato(length_to_next_staccato_);
  if (length_from_prev_staccato_.GetCount() > 0) label.SetLengthFromPrevStaccato(length_from_prev_staccato_);
  if (crescendo_ != nullptr) label.SetPositionInCrescendo(position_in_crescendo_, crescendo_->GetPosition());
  if (diminuendo_ != nullptr) label.SetPositionInDiminuendo(position_in_diminuendo_, diminuendo_->GetPosition());
  if (!rest) {
    // The flags are needed because a difference of 0 is a real value, a repeated pitch.
    if (has_prev_pitch_) label.SetPitchDifferenceFromPrev(pitch_difference_from_prev_);
    if (has_next_pitch_) label.SetPitchDifferenceToNext(pitch_difference_to_next_);
    label.SetAccent(HasAccent());
    label.SetStaccato(HasStaccato());
  }
  if (prev_phrase_ != nullptr) label.SetPrevPhraseInfo(prev_phrase_->GetSyllableNum(), prev_phrase_->GetPosition().GetCount());
  if (phrase_ != nullptr) label.SetPhraseInfo(phrase_->GetSyllableNum(), phrase_->GetPosition().GetCount());
  if (next_phrase_ != nullptr) label.SetNextPhraseInfo(next_phrase_->GetSyllableNum(), next_phrase_->GetPosition().GetCount());
}

// The lyric is rebuilt from all pieces each time. The language is taken only while still unknown,
// so the first piece with a known language decides, until AddInfo replaces it.
void ScoreNoteLabeler::AddNote(const ScoreNote& note, double tempo) {
  data_list_.push_back(std::make_unique<NoteData>(note, tempo));
  lyric_.clear();
  for (const auto& piece : data_list_) lyric_ += piece->GetNote().GetLyric();
  if (language_ == AnalysisLanguage::UNKNOWN) language_ = note.GetLanguage();
  if (measure_ != nullptr) {
    ScoreLabelPosition piece(note.GetDuration(), tempo);
    // SetMeasure has already counted the note, so a piece adds its length with count 0; otherwise
    // a note of three tied pieces would count as four.
    piece.SetCount(0);
    measure_->AddPosition(piece);
  }
}

unsigned long ScoreNoteLabeler::GetDuration() const {
  unsigned long ticks = 0;
  for (const auto& piece : data_list_) ticks += piece->GetNote().GetDuration();
  return ticks;
}

ScoreLabelPosition ScoreNoteLabeler::GetLength() const {
  ScoreLabelPosition length;
  for (const auto& piece : data_list_) length += piece->GetLength();
  // Every piece brings count 1, so the sum holds the number of pieces until it is reset here.
  length.SetCount(1);
  return length;
}

ScorePitch ScoreNoteLabeler::GetPitch() const {
  CheckPieces(PITCH_MESSAGE);
  return data_list_.front()->GetNote().GetPitch();
}

void ScoreNoteLabeler::SetMeasure(ScoreLabelMeasure* measure) {
  measure_ = measure;
  if (measure == nullptr) {
    position_in_measure_ = ScoreLabelPosition();
    return;
  }
  // The start is copied before the note is counted, so the first note of a measure gets count 0.
  // No ticks are added here: pieces that arrived earlier stay out of the measure's length.
  position_in_measure_ = measure->GetPosition();
  ScoreLabelPosition one_note;
  one_note.SetCount(1);
  measure->AddPosition(one_note);
}

// Joining two notes of 480 and 960 ticks to an empty group gives them starts of 0 and 480 and the
// group a total of 1440. The copy must come before the addition, or a note's start would include
// its own length. Pieces added afterwards do not reach the group, and leaving with null does not
// take the length back.
void ScoreNoteLabeler::JoinGroup(ScoreNoteGroup* group, ScoreNoteGroup*& member, ScoreLabelPosition& position) {
  member = group;
  if (group == nullptr) {
    position = ScoreLabelPosition();
    return;
  }
  position = group->GetPosition();
  group->AddPosition(GetLength());
}

void ScoreNoteLabeler::SetPhrase(ScoreNoteGroup* phrase) { JoinGroup(phrase, phrase_, position_in_phrase_); }
void ScoreNoteLabeler::SetCrescendo(ScoreNoteGroup* crescendo) { JoinGroup(crescendo, crescendo_, position_in_crescendo_); }
void ScoreNoteLabeler::SetDiminuendo(ScoreNoteGroup* diminuendo) {
  JoinGroup(diminuendo, diminuendo_, position_in_diminuendo_);
}

int ScoreNoteLabeler::PitchDifference(const ScorePitch& other) const {
  // Always the other pitch minus this one, also for the previous note: with C4 before D4 the
  // difference is 48 - 50 = -2.
  const std::int64_t difference = Semitones(other) - Semitones(GetPitch());
  if (difference < std::numeric_limits<int>::min() || difference > std::numeric_limits<int>::max()) {
    throw std::invalid_argument("ScoreNoteLabeler: a pitch difference of " + std::to_string(difference) +
                                " semitones is out of range");
  }
  return static_cast<int>(difference);
}

void ScoreNoteLabeler::SetPrevPitch(const ScorePitch& other) {
  pitch_difference_from_prev_ = PitchDifference(other);
  has_prev_pitch_ = true;
}

void ScoreNoteLabeler::SetNextPitch(const ScorePitch& other) {
  pitch_difference_to_next_ = PitchDifference(other);
  has_next_pitch_ = true;
}

// A start overrides earlier stops and a stop overrides earlier starts. Within one piece the start
// is tested first, so it wins when both marks are set. IsSlurStop uses the same order, so at most
// one of the two is true.
bool ScoreNoteLabeler::IsSlurStart() const {
  bool start = false;
  for (const auto& piece : data_list_) {
    if (piece->GetNote().IsSlurStart()) {
      start = true;
    } else if (piece->GetNote().IsSlurStop()) {
      start = false;
    }
  }
  return start;
}

bool ScoreNoteLabeler::IsSlurStop() const {
  bool stop = false;
  for (const auto& piece : data_list_) {
    if (piece->GetNote().IsSlurStart()) {
      stop = false;
    } else if (piece->GetNote().IsSlurStop()) {
      stop = true;
    }
  }
  return stop;
}

bool ScoreNoteLabeler::HasAccent() const {
  for (const auto& piece : data_list_) {
    if (piece->GetNote().HasAccent()) return true;
  }
  return false;
}

bool ScoreNoteLabeler::HasStaccato() const {
  for (const auto& piece : data_list_) {
    if (piece->GetNote().HasStaccato()) return true;
  }
  return false;
}

void ScoreNoteLabeler::PushBackPhoneme(const std::string& type, const std::string& phoneme) {
  if (syllable_list_.empty()) return;
  ScoreSyllableLabeler& last = *syllable_list_.back();
  // The flag is read from the first phoneme, so an empty syllable has to be ruled out before
  // ChildBegin is dereferenced.
  if (last.GetPhonemeNum() == 0) return;
  const unsigned char flag = (*last.ChildBegin())->GetScoreFlag();
  last.AddChild(std::make_unique<ScorePhonemeLabeler>(ScorePhonemeInfo(type, phoneme, flag)));
}

void ScoreNoteLabeler::RemoveLastPhoneme() {
  if (!syllable_list_.empty()) syllable_list_.back()->RemoveLastPhoneme();
}

const std::string& ScoreNoteLabeler::GetLastPhoneme() const {
  return syllable_list_.empty() ? ScorePhonemeLabeler::EMPTY_STR : syllable_list_.back()->GetLastPhoneme();
}

// With pieces of 480 and 960 ticks and a cut at 720, the first stays, the second keeps 240 and 720
// go to the target. A piece that begins exactly at the cut moves whole, and a cut of 0 leaves this
// note without pieces. The target must be another note, because AddNote would grow the list being
// walked.
void ScoreNoteLabeler::MoveTo(ScoreNoteLabeler& target, unsigned long cut) {
  std::vector<std::unique_ptr<NoteData>> kept;
  unsigned long start = 0;
  for (auto& piece : data_list_) {
    ScoreNote& note = piece->GetNote();
    const unsigned long ticks = note.GetDuration();
    if (start >= cut) {
      target.AddNote(note, piece->GetTempo());
    } else {
      if (start + ticks > cut) {
        // Copied before the original is shortened; apart from the duration, both parts carry the
        // same marks and lyric.
        ScoreNote remainder = note;
        remainder.SetDuration(start + ticks - cut);
        note.SetDuration(cut - start);
        target.AddNote(remainder, piece->GetTempo());
      }
      kept.push_back(std::move(piece));
    }
    start += ticks;
  }
  // Replaces the old list, whose entries are now either emptied by the move or already copied to
  // the target.
  data_list_ = std::move(kept);
}

// Stores indices and counts as they stand now, so it has to run again after syllables or phonemes
// are added or removed.
void ScoreNoteLabeler::SetPositions() {
  for (size_t i = 0; i < syllable_list_.size(); ++i) {
    syllable_list_[i]->SetIdxInNote(i);
    syllable_list_[i]->SetNumInNote(syllable_list_.size());
    syllable_list_[i]->SetPhonemePositions();
  }
}

}  // namespace dwsinger2
