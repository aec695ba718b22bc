/*
 * Builds labels in two stages. While events arrive, AddNote lays notes into measures and merges
 * tied pieces and runs of rests into one open labeler; measures and crescendo or diminuendo marks
 * that come meanwhile wait in stock until CloseLastNote applies them. Fix then pads the last
 * measure and runs passes over the finished labelers, later ones relying on what earlier ones set.
 * OutputLabel only reads the result, finding each phoneme's neighbours with the MoveTo methods.
 * Labelers are handed raw pointers to measures and groups, which the maker owns through unique_ptr
 * so that growing a list never moves them.
 */
#include "engine/score/dw_score_label_maker.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/foundation/dw_string_utils.h"
#include "engine/score/dw_score_label_adapters_internal.h"

namespace dwsinger2 {

namespace {

constexpr unsigned long SONG_FIELD_LIMIT = 99;
// Measures and notes longer than this many ticks are refused: the running arithmetic is signed.
constexpr uint64_t MAX_TICKS = std::numeric_limits<int32_t>::max();

// An on/off key: absent or empty is off. False, `value` unchanged, for any other text.
bool GetBinaryConf(const Configuration& configuration, const std::string& key, bool& value) {
  const std::string text = configuration.Get(key);
  if (text.empty() || IsOffFlag(text)) {
    value = false;
  } else if (IsOnFlag(text)) {
    value = true;
  } else {
    return false;
  }
  return true;
}

// Distances from (walking forward) or to (walking backward) the nearest marked note, over the notes
// between: forward a note's distance excludes its own length, backward it includes it.
class DistanceCounter {
 public:
  void Clear() {
    length_ = ScoreLabelPosition();
    running_ = false;
  }
  // The distance to give the note, if any, and the state after it.
  bool Step(const ScoreLabelPosition& note_length, bool marked, bool forward, ScoreLabelPosition& distance) {
    bool has_distance = false;
    // Both directions measure from note start to note start. Take notes of 10, 20 and 30 ticks:
    // with the first marked, walking forward gives the second 10 and the third 30; with the third
    // marked, walking backward gives the second 20 and the first 30.
    if (running_) {
      if (!forward) length_ += note_length;
      distance = length_;
      has_distance = true;
      if (forward) length_ += note_length;
    }
    // Comes after the distance is taken, so a marked note still learns how far the mark passed
    // before it is, and only then restarts the count.
    if (marked) {
      length_ = forward ? note_length : ScoreLabelPosition();
      running_ = true;
    }
    return has_distance;
  }

 private:
  ScoreLabelPosition length_;
  bool running_ = false;
};

}  // namespace

bool ScoreLabelMaker::SetConfiguration(const Configuration& configuration) {
  return GetBinaryConf(configuration, "ADD_CL_AT_STACCATO", add_cl_at_staccato_) &&
         GetBinaryConf(configuration, "REMOVE_CL_BEFORE_BR", remove_cl_before_br_);
}

void ScoreLabelMaker::CheckNotFixed(const char* operation) const {
  if (fixed_) throw std::runtime_error(std::string("ScoreLabelMaker::") + operation + "() already fixed");
}

void ScoreLabelMaker::SetEncoding(const std::string& encoding) {
  CheckNotFixed("SetEncoding");
  encoding_ = encoding;
}

void ScoreLabelMaker::AddTempoMark(double tempo) {
  CheckNotFixed("AddTempoMark");
  tempo_ = tempo;
}

void ScoreLabelMaker::AddBeatMark(const ScoreBeat& beat) {
  CheckNotFixed("AddBeatMark");
  const uint64_t ticks = GetMeasureDuration(beat);
  // A measure of 0 ticks would keep the loop in AddNote from ever ending, since a new measure
  // would add no room for the note.
  if (ticks == 0 || ticks > MAX_TICKS) {
    throw std::invalid_argument("ScoreLabelMaker::AddBeatMark() a measure of " + std::to_string(ticks) +
                                " ticks is out of range");
  }
  // The measure in progress keeps its length; AddNote reads the new beat when it begins the next
  // measure.
  beat_ = beat;
}

void ScoreLabelMaker::AddDynamicsMark(const ScoreDynamics& dynamics) {
  CheckNotFixed("AddDynamicsMark");
  dynamics_ = dynamics;
}

void ScoreLabelMaker::AddKeyMark(const ScoreKey& key) {
  CheckNotFixed("AddKeyMark");
  if (&key != &key_) key_ = key;
}

void ScoreLabelMaker::StartCrescendo() {
  CheckNotFixed("StartCrescendo");
  if (continuing_) {
    // Set now, the flag would also cover the open labeler, which joins the running spans only when
    // it closes.
    stock_.StartCrescendo();
    return;
  }
  if (in_crescendo_) return;
  crescendos_.push_back(std::make_unique<ScoreNoteGroup>());
  in_crescendo_ = true;
}

void ScoreLabelMaker::StartDiminuendo() {
  CheckNotFixed("StartDiminuendo");
  if (continuing_) {
    stock_.StartDiminuendo();
    return;
  }
  if (in_diminuendo_) return;
  diminuendos_.push_back(std::make_unique<ScoreNoteGroup>());
  in_diminuendo_ = true;
}

void ScoreLabelMaker::StopCrescendo() {
  CheckNotFixed("StopCrescendo");
  if (continuing_) {
    stock_.StopCrescendo();
    return;
  }
  in_crescendo_ = false;
}

void ScoreLabelMaker::StopDiminuendo() {
  CheckNotFixed("StopDiminuendo");
  if (continuing_) {
    stock_.StopDiminuendo();
    return;
  }
  in_diminuendo_ = false;
}

void ScoreLabelMaker::AddRest(unsigned long ticks) {
  ScoreNote rest;
  rest.SetRest(true);
  rest.SetDuration(ticks);
  AddNote(rest);
}

ScoreLabelMeasure* ScoreLabelMaker::GetLastMeasure() {
  // Measures begun while a note is open wait in the stock and are newer than the applied ones, so
  // the stock's last is the one being filled.
  if (!stock_measures_.empty()) return stock_measures_.back().get();
  if (!measures_.empty()) return measures_.back().get();
  return nullptr;
}

ScoreNoteLabeler& ScoreLabelMaker::AppendNote(const ScoreBeat& beat, const ScoreDynamics& dynamics,
                                              const ScoreKey& key, ScoreLabelMeasure* measure) {
  // Each labeler sits behind its own pointer, so references to it stay valid when notes_ grows;
  // CutLastNote holds one across this call.
  auto note = std::make_unique<ScoreNoteLabeler>(beat, dynamics, key);
  note->SetMeasure(measure);
  notes_.push_back(std::move(note));
  return *notes_.back();
}

void ScoreLabelMaker::JoinRunningSpans(ScoreNoteLabeler& note) {
  if (in_crescendo_ && !crescendos_.empty()) note.SetCrescendo(crescendos_.back().get());
  if (in_diminuendo_ && !diminuendos_.empty()) note.SetDiminuendo(diminuendos_.back().get());
}

// The open labeler and the pieces cut from it at the barlines join the running spans in song order
// before the marks that waited for them take effect.
void ScoreLabelMaker::CloseLastNote() {
  // Must come first: ReplayStock sends the waiting marks through StartCrescendo and its siblings,
  // which would put them straight back into the stock if the note still counted as open.
  continuing_ = false;
  // Taken before ApplyMeasures, which may cut a rest and append labelers; everything from this
  // index on must join the spans.
  const size_t first = notes_.size() - 1;
  ApplyMeasures();
  for (size_t i = first; i < notes_.size(); ++i) JoinRunningSpans(*notes_[i]);
  ReplayStock();
}

void ScoreLabelMaker::AddNote(const ScoreNote& note) {
  CheckNotFixed("AddNote");
  const uint64_t ticks = note.GetDuration();
  if (ticks == 0) return;
  if (ticks > MAX_TICKS) {
    throw std::invalid_argument("ScoreLabelMaker::AddNote() a note of " + std::to_string(ticks) +
                                " ticks is out of range");
  }
  if (!note.IsRest() && measures_.empty()) AddRest(GetMeasureDuration(beat_));

  if (continuing_) {
    const ScoreNoteLabeler& last = *notes_.back();
    const bool continues =
        last.IsRest() ? note.IsRest() : !note.IsRest() && note.GetPitch() == last.GetPitch();
    if (!continues) CloseLastNote();
  }

  int64_t remaining = static_cast<int64_t>(ticks);
  // Each pass fills what is left of the current measure and begins another. With 960 ticks left
  // and measures of 3840, a note of 2400 puts 960 into the old measure and 1440 into the new one,
  // leaving residual_ at 2400. A note that exactly fills the measure does not enter the loop.
  while (residual_ < remaining) {
    if (residual_ > 0) {
      position_.Add(static_cast<unsigned long>(residual_), tempo_);
      GetLastMeasure()->SetMaxPosition(position_);
      remaining -= residual_;
    }
    auto measure = std::make_unique<ScoreLabelMeasure>(beat_);
    measure->SetIndex(measures_.size() + stock_measures_.size());
    stock_measures_.push_back(std::move(measure));
    // Exactly at a barline with nothing open, the new measure is applied at once so that the note
    // starts in it. Otherwise it waits in the stock, and a note that crosses the barline stays
    // with the measure it began in.
    if (residual_ == 0 && !continuing_) ApplyStocks();
    residual_ = static_cast<int64_t>(GetMeasureDuration(beat_));
    position_ = ScoreLabelPosition(0, tempo_);
  }
  position_.Add(static_cast<unsigned long>(remaining), tempo_);
  GetLastMeasure()->SetMaxPosition(position_);
  residual_ -= remaining;

  if (!continuing_) AppendNote(beat_, dynamics_, key_, measures_.empty() ? nullptr : measures_.back().get());
  // A rest stays open so that a following rest merges into it, while the end of a tie stays open
  // only if the same piece starts another.
  if (note.IsRest()) {
    continuing_ = true;
  } else if (note.IsTieStop()) {
    continuing_ = note.IsTieStart();
  } else if (note.IsTieStart()) {
    continuing_ = true;
  }
  notes_.back()->AddNote(note, tempo_);
  if (!continuing_) CloseLastNote();
}

void ScoreLabelMaker::CutLastNote(unsigned long cut, ScoreLabelMeasure& measure) {
  ScoreNoteLabeler& last = *notes_.back();
  // The new labeler takes the attributes of the one being cut rather than beat_, dynamics_ and
  // key_, which may have moved on while the rest was open.
  ScoreNoteLabeler& rest = AppendNote(last.GetBeat(), last.GetDynamics(), last.GetKey(), &measure);
  last.MoveTo(rest, cut);
}

bool ScoreLabelMaker::SplitRestAtStockedMeasure() {
  if (!split_rests_ || notes_.empty() || !notes_.back()->IsRest()) return false;
  const ScoreLabelMeasure& measure = *measures_.back();
  // No note begins in this measure, as after a cut that put the remainder into a later one, so the
  // last labeler's start cannot be measured from here.
  if (measure.GetPosition().GetCount() == 0) return false;
  const ScoreNoteLabeler& rest = *notes_.back();
  const uint64_t start = rest.GetMeasureIdx().GetDuration();
  const uint64_t measure_ticks = measure.GetDuration();
  // Without this check the unsigned subtraction below would wrap to a huge distance.
  if (start > measure_ticks) throw std::runtime_error("ScoreLabelMaker::ApplyStocks() duration has invalud value");
  const uint64_t to_barline = measure_ticks - start;
  const uint64_t to_next_barline = to_barline + stock_measures_.front()->GetDuration();
  const uint64_t length = rest.GetDuration();
  // A rest that starts on a barline is cut at the next one if it also covers the whole measure
  // after that. With measures of 3840 ticks, 7680 becomes two rests of 3840, while 5000 stays
  // whole.
  if (start == 0 && length >= to_next_barline) {
    CutLastNote(to_barline, *stock_measures_.front());
    return true;
  }
  // A rest that starts inside a measure keeps the following whole measure and is cut after it,
  // provided another whole measure remains. Starting at 1920 with a length of 9600, the barlines
  // lie 1920 and 5760 ticks away, so the cut at 5760 leaves 3840 for the third measure. The size
  // test must precede the access to the second stocked measure.
  if (start > 0 && length > to_next_barline && stock_measures_.size() >= 2 &&
      length >= to_next_barline + stock_measures_[1]->GetDuration()) {
    CutLastNote(to_next_barline, *stock_measures_[1]);
    return true;
  }
  return false;
}

void ScoreLabelMaker::ApplyMeasures() {
  while (!stock_measures_.empty()) {
    if (!measures_.empty() && !SplitRestAtStockedMeasure()) {
      // A note that began in the last measure and runs past its barline places the notes of the
      // next measure after its end.
      const ScoreLabelMeasure& last = *measures_.back();
      // If the measure reaches 2.0 seconds and its position stands at 3.5, the next measure starts
      // with 1.5 seconds already taken.
      if (last.GetPosition().GetTime() > last.GetMaxPosition().GetTime()) {
        ScoreLabelPosition carry = last.GetPosition() - last.GetMaxPosition();
        // The note was counted where it began, so only its length crosses the barline.
        carry.SetCount(0);
        stock_measures_.front()->AddPosition(carry);
      }
    }
    measures_.push_back(std::move(stock_measures_.front()));
    stock_measures_.pop_front();
  }
}

void ScoreLabelMaker::ReplayStock() {
  *this << stock_;
  stock_.Clear();
}

void ScoreLabelMaker::ApplyStocks() {
  ApplyMeasures();
  ReplayStock();
}

void ScoreLabelMaker::Fix() {
  CheckNotFixed("Fix");
  if (residual_ != 0) {
    const int64_t measure_ticks = static_cast<int64_t>(GetMeasureDuration(beat_));
    while (residual_ < 0) residual_ += measure_ticks;
    AddRest(static_cast<unsigned long>(residual_));
  } else if (!notes_.empty() && !notes_.back()->IsRest()) {
    AddRest(GetMeasureDuration(beat_));
  }
  // The labeler still open joins no span.
  continuing_ = false;
  ApplyStocks();
  // Set only now, because AddRest and the replayed marks above pass through CheckNotFixed.
  fixed_ = true;

  // Phrases come first because SetPrevAndNextPhrases compares the phrase pointers of neighbouring
  // notes.
  FormPhrasesAndNeighbours();
  SetAccentAndStaccatoDistances();
  SetPrevAndNextPhrases();
  std::vector<IConvertable*> convertables;
  convertables.reserve(notes_.size());
  for (const auto& note : notes_) convertables.push_back(note.get());
  // Conversion precedes AddBreathsAndClosures, which looks at a note's last phoneme, and positions
  // are set last, when no phoneme will be added or removed any more.
  converter_.Convert(encoding_, convertables.begin(), convertables.end());
  AddBreathsAndClosures();
  total_syllable_num_ = 0;
  for (const auto& note : notes_) {
    note->SetPositions();
    total_syllable_num_ += note->GetSyllableNum();
  }
}

void ScoreLabelMaker::FormPhrasesAndNeighbours() {
  bool in_slur = false;
  ScoreNoteLabeler* last_sung = nullptr;
  for (size_t i = 0; i < notes_.size(); ++i) {
    ScoreNoteLabeler& note = *notes_[i];
    const bool rest = note.IsRest();
    if (!rest) {
      if (i == 0 || notes_[i - 1]->IsRest() || notes_[i - 1]->HasBreathToNext()) {
        phrases_.push_back(std::make_unique<ScoreNoteGroup>());
      }
      note.SetPhrase(phrases_.back().get());
    }
    note.SetInSlurFromPrev(in_slur);
    // A note that both stops and starts a slur links the two: in a run of start, stop and start,
    // stop, the links to the next note are true, true, false and those from the previous false,
    // true, true.
    note.SetInSlurToNext(note.IsSlurStart() || (in_slur && !note.IsSlurStop()));
    if (!rest) {
      // Rests are passed over, so two notes with a rest between them are still pitch neighbours.
      if (last_sung != nullptr) {
        note.SetPrevPitch(last_sung->GetPitch());
        last_sung->SetNextPitch(note.GetPitch());
      }
      last_sung = &note;
    }
    if (note.IsSlurStart()) {
      in_slur = true;
    } else if (note.IsSlurStop()) {
      in_slur = false;
    }
  }
}

void ScoreLabelMaker::SetAccentAndStaccatoDistances() {
  DistanceCounter accent;
  DistanceCounter staccato;
  ScoreLabelPosition distance;
  for (auto it = notes_.rbegin(); it != notes_.rend(); ++it) {
    ScoreNoteLabeler& note = **it;
    // A rest ends the count, so no distance reaches across it.
    if (note.IsRest()) {
      accent.Clear();
      staccato.Clear();
      continue;
    }
    const ScoreLabelPosition length = note.GetLength();
    if (accent.Step(length, note.HasAccent(), false, distance)) note.SetNextAccentPosition(distance);
    if (staccato.Step(length, note.HasStaccato(), false, distance)) note.SetNextStaccatoPosition(distance);
  }
  accent.Clear();
  staccato.Clear();
  for (const auto& note : notes_) {
    if (note->IsRest()) {
      accent.Clear();
      staccato.Clear();
      continue;
    }
    const ScoreLabelPosition length = note->GetLength();
    if (accent.Step(length, note->HasAccent(), true, distance)) note->SetPrevAccentPosition(distance);
    if (staccato.Step(length, note->HasStaccato(), true, distance)) note->SetPrevStaccatoPosition(distance);
  }
}

void ScoreLabelMaker::SetPrevAndNextPhrases() {
  const ScoreNoteGroup* running = nullptr;
  for (size_t i = 0; i < notes_.size(); ++i) {
    // Assigned before running moves on, so the last note of a phrase does not get its own phrase
    // as the previous one. Notes of the first phrase get null, and a rest between two phrases gets
    // the one before it.
    notes_[i]->SetPrevPhrase(running);
    const ScoreNoteGroup* phrase = notes_[i]->GetPhrase();
    if (i + 1 < notes_.size() && phrase != nullptr && notes_[i + 1]->GetPhrase() != phrase) running = phrase;
  }
  running = nullptr;
  for (size_t i = notes_.size(); i-- > 0;) {
    notes_[i]->SetNextPhrase(running);
    const ScoreNoteGroup* phrase = notes_[i]->GetPhrase();
    if (i > 0 && phrase != nullptr && notes_[i - 1]->GetPhrase() != phrase) running = phrase;
  }
}

void ScoreLabelMaker::AddBreathsAndClosures() {
  for (size_t i = 0; i + 1 < notes_.size(); ++i) {
    ScoreNoteLabeler& note = *notes_[i];
    if (note.IsRest() || notes_[i + 1]->IsRest()) continue;
    const bool ends_with_cl = note.GetLastPhoneme() == ScorePhonemeLabeler::CL_PHONEME;
    if (note.HasBreathToNext()) {
      // The removal must come before the push, as it takes whatever phoneme is last. A note with
      // both breath and staccato goes through this branch only and gains no CL here.
      if (remove_cl_before_br_ && ends_with_cl) note.RemoveLastPhoneme();
      note.PushBackPhoneme(ScorePhonemeInfo::TYPE_BREAK, ScorePhonemeLabeler::BREATH_PHONEME);
    } else if (add_cl_at_staccato_ && note.HasStaccato() && !ends_with_cl) {
      note.PushBackPhoneme(ScorePhonemeInfo::TYPE_CONSONANT, ScorePhonemeLabeler::CL_PHONEME);
    }
  }
}

const ScoreSyllableLabeler& ScoreLabelMaker::SyllableAt(const Place& place) const {
  return *notes_[place.note]->ChildBegin()[static_cast<std::ptrdiff_t>(place.syllable)];
}

const ScorePhonemeLabeler& ScoreLabelMaker::PhonemeAt(const Place& place) const {
  return *SyllableAt(place).ChildBegin()[static_cast<std::ptrdiff_t>(place.phoneme)];
}

bool ScoreLabelMaker::MoveToPrevNote(size_t& note, bool skip_rests) const {
  for (size_t i = note; i-- > 0;) {
    if (!skip_rests || !notes_[i]->IsRest()) {
      note = i;
      return true;
    }
  }
  return false;
}

bool ScoreLabelMaker::MoveToNextNote(size_t& note, bool skip_rests) const {
  for (size_t i = note + 1; i < notes_.size(); ++i) {
    if (!skip_rests || !notes_[i]->IsRest()) {
      note = i;
      return true;
    }
  }
  return false;
}

bool ScoreLabelMaker::MoveToPrevSyllable(Place& place, bool skip_rests) const {
  if (place.syllable > 0) {
    --place.syllable;
    return true;
  }
  for (size_t note = place.note; MoveToPrevNote(note, skip_rests);) {
    const size_t count = notes_[note]->GetSyllableNum();
    if (count > 0) {
      // The phoneme index keeps its old value and may not exist in the new syllable, so callers
      // use only the note and syllable or build a fresh Place.
      place.note = note;
      place.syllable = count - 1;
      return true;
    }
  }
  return false;
}

bool ScoreLabelMaker::MoveToNextSyllable(Place& place, bool skip_rests) const {
  if (place.syllable + 1 < notes_[place.note]->GetSyllableNum()) {
    ++place.syllable;
    return true;
  }
  for (size_t note = place.note; MoveToNextNote(note, skip_rests);) {
    if (notes_[note]->GetSyllableNum() > 0) {
      place.note = note;
      place.syllable = 0;
      return true;
    }
  }
  return false;
}

bool ScoreLabelMaker::MoveToPrevPhoneme(Place& place) const {
  if (place.phoneme > 0) {
    --place.phoneme;
    return true;
  }
  // Works on a copy so that the place is untouched when no earlier phoneme exists. Rests are not
  // skipped, so a rest's phonemes count as neighbours here.
  for (Place syllable = place; MoveToPrevSyllable(syllable, false);) {
    const size_t count = SyllableAt(syllable).GetPhonemeNum();
    if (count > 0) {
      place = {syllable.note, syllable.syllable, count - 1};
      return true;
    }
  }
  return false;
}

bool ScoreLabelMaker::MoveToNextPhoneme(Place& place) const {
  if (place.phoneme + 1 < SyllableAt(place).GetPhonemeNum()) {
    ++place.phoneme;
    return true;
  }
  for (Place syllable = place; MoveToNextSyllable(syllable, false);) {
    if (SyllableAt(syllable).GetPhonemeNum() > 0) {
      place = {syllable.note, syllable.syllable, 0};
      return true;
    }
  }
  return false;
}

void ScoreLabelMaker::SetLabelData(ScoreLabelData& data, const Place& place, OverwriteEnableFlag flag) const {
  // The averages are whole-number divisions: 10 syllables over 4 measures give 2. The guard keeps
  // an empty measure list from causing a division by zero.
  if (!measures_.empty()) {
    data.Set('j', 1, std::min<unsigned long>(total_syllable_num_ / measures_.size(), SONG_FIELD_LIMIT));
    data.Set('j', 2, std::min<unsigned long>(notes_.size() / measures_.size(), SONG_FIELD_LIMIT));
  }
  data.Set('j', 3, static_cast<unsigned long>(phrases_.size()));

  detail::NoteLabel note_label(data);
  notes_[place.note]->SetLabel(note_label);
  size_t prev_note = place.note;
  // Note and syllable neighbours are the nearest sung ones, while phoneme neighbours further down
  // may belong to a rest. Where a neighbour is missing, no label object is made for it and its
  // fields are not set.
  if (MoveToPrevNote(prev_note, true)) {
    detail::PrevNoteLabel label(data);
    notes_[prev_note]->SetLabel(label);
  }
  size_t next_note = place.note;
  if (MoveToNextNote(next_note, true)) {
    detail::NextNoteLabel label(data);
    notes_[next_note]->SetLabel(label);
  }

  detail::CurrentSyllableLabel syllable_label(data);
  SyllableAt(place).SetLabel(syllable_label);
  Place prev_syllable = place;
  if (MoveToPrevSyllable(prev_syllable, true)) {
    detail::PrevSyllableLabel label(data);
    SyllableAt(prev_syllable).SetLabel(label);
  }
  Place next_syllable = place;
  if (MoveToNextSyllable(next_syllable, true)) {
    detail::NextSyllableLabel label(data);
    SyllableAt(next_syllable).SetLabel(label);
  }

  detail::CurrentPhonemeLabel phoneme_label(data);
  PhonemeAt(place).SetLabel(phoneme_label, flag);
  Place prev = place;
  if (MoveToPrevPhoneme(prev)) {
    Place prev_prev = prev;
    if (MoveToPrevPhoneme(prev_prev)) {
      detail::PrevPrevPhonemeLabel label(data);
      PhonemeAt(prev_prev).SetLabel(label, flag);
    }
    detail::PrevPhonemeLabel label(data);
    PhonemeAt(prev).SetLabel(label, flag);
  }
  Place next = place;
  if (MoveToNextPhoneme(next)) {
    detail::NextPhonemeLabel label(data);
    PhonemeAt(next).SetLabel(label, flag);
    Place next_next = next;
    if (MoveToNextPhoneme(next_next)) {
      detail::NextNextPhonemeLabel next_next_label(data);
      PhonemeAt(next_next).SetLabel(next_next_label, flag);
    }
  }
}

void ScoreLabelMaker::OutputLabel(AnalyzedLabel& label, const LabelOutputOptions& options) const {
  std::vector<AnalyzedLabel::LabelLine> lines;
  double cursor = 0.0;
  for (size_t n = 0; n < notes_.size(); ++n) {
    const ScoreNoteLabeler& note = *notes_[n];
    const double begin = cursor;
    const double end = cursor + note.GetLength().GetTime();
    // Every note moves the cursor, even one that gives no label.
    cursor = end;
    size_t phoneme_count = 0;
    for (auto syllable = note.ChildBegin(); syllable != note.ChildEnd(); ++syllable) {
      phoneme_count += (*syllable)->GetPhonemeNum();
    }
    size_t k = 0;
    for (size_t s = 0; s < note.GetSyllableNum(); ++s) {
      const size_t count = note.ChildBegin()[static_cast<std::ptrdiff_t>(s)]->GetPhonemeNum();
      for (size_t p = 0; p < count; ++p, ++k) {
        ScoreLabelData data;
        data.SetMonophoneFlag(options.monophone_);
        data.SetOutputTimeFlag(options.time_output_ != 0);
        if (options.time_output_ != 0) {
          const bool every = options.time_output_ == 1;
          // In the first-and-last mode a note with three phonemes puts its begin on the first, its
          // end on the third and no time on the second.
          if (every || k == 0) data.SetBeginTime(begin);
          if (every || k + 1 == phoneme_count) data.SetEndTime(end);
        }
        SetLabelData(data, {n, s, p}, options.overwrite_enable_flag_);
        AnalyzedLabel::LabelLine line;
        data.SetContextAndTime(line.context, line.time);
        line.language = note.GetLanguage();
        lines.push_back(std::move(line));
      }
    }
  }
  // Lines are handed over only when all are built, so an exception while building them leaves the
  // label unchanged.
  for (AnalyzedLabel::LabelLine& line : lines) label.AddLine(std::move(line));
}

}  // namespace dwsinger2
