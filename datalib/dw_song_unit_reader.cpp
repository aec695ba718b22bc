/*
 * Rebuilds a song record from the XML of a song unit. The score is made by appending, so a cursor
 * counts the ticks placed so far and gaps between clocks are filled with rests. Marks are gathered
 * first and then merged with the notes in clock order; a mark that falls inside a note cuts it
 * into tied pieces. Once the score has been extracted, the globals and the parameter lanes are
 * read, the lanes charging a budget shared by the whole load. The record reaches the caller only
 * at the very end.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <set>

#include "datalib/dw_qpx_reader_internal.h"
#include "datalib/dw_qpx_vocabulary_internal.h"
#include "engine/foundation/dw_configuration.h"

namespace dwsynthesisdata::detail {

namespace {

using dwsinger2::DWScore;
using dwsinger2::FromStr;
using dwsinger2::XmlData;

// Serves both as "no upper limit" when the remaining marks are placed and as the bound in the
// overflow checks.
constexpr unsigned long MAX_TICKS = std::numeric_limits<unsigned long>::max();

struct TempoMark {
  unsigned long clock;
  double tempo;
};
struct BeatMark {
  unsigned long clock;
  unsigned long beats;
  unsigned long beat_type;
};
struct KeyMark {
  unsigned long clock;
  unsigned long mode;
  int fifths;
};
struct DynamicsMark {
  unsigned long clock;
  unsigned long value;
};

// The marks of a unit and the clocks still to be placed, smallest first.
struct Marks {
  std::vector<TempoMark> tempos;
  std::vector<BeatMark> beats;
  std::vector<KeyMark> keys;
  std::vector<DynamicsMark> dynamics;
  // Being a set, it holds one entry for marks of different kinds at the same clock, and AddEvent
  // places them together.
  std::set<unsigned long> clocks;

  bool Remain() const { return !clocks.empty(); }
  // Valid only while Remain() is true; an empty set has no first element.
  unsigned long Next() const { return *clocks.begin(); }

  // Adds the first mark of each kind at the next clock, tempo, time signature, key, dynamics, then
  // consumes that clock. Refused marks are simply missing.
  void AddEvent(DWScore& score) {
    // Marks are added without a clock, so the caller must first have filled the score up to this
    // position. Of two tempo marks at clock 960 only the one earlier in the document is added, and
    // erasing the clock drops the other.
    const unsigned long clock = Next();
    for (const TempoMark& mark : tempos) {
      if (mark.clock == clock) { score.AddTempoMark(mark.tempo); break; }
    }
    for (const BeatMark& mark : beats) {
      if (mark.clock == clock) { score.AddBeatMark(mark.beats, mark.beat_type); break; }
    }
    for (const KeyMark& mark : keys) {
      if (mark.clock == clock) { score.AddKeyMark(mark.mode, mark.fifths); break; }
    }
    for (const DynamicsMark& mark : dynamics) {
      if (mark.clock == clock) { score.AddSuddenDynamicsMark(mark.value); break; }
    }
    clocks.erase(clocks.begin());
  }
};

template <typename F>
void ForEachChild(const XmlData* parent, const char* tag, F&& f) {
  // Looks at direct children only, whereas FindXml searches the whole subtree.
  for (const auto& child : parent->GetChildren()) {
    if (child->GetTag() == tag) f(*child);
  }
}

// An element that lacks one of the listed attributes is skipped entirely and adds no clock, so it
// cannot cut a note either.
void CollectMarks(const XmlData* tempo, const XmlData* beat, const XmlData* score, Marks& marks) {
  ForEachChild(tempo, "Sound", [&](const XmlData& e) {
    if (HasAll(e, {"Clock", "Tempo"}))
      marks.tempos.push_back({FromStr<unsigned long>(e.GetAttribute("Clock")), FromStr<double>(e.GetAttribute("Tempo"))});
  });
  ForEachChild(beat, "Time", [&](const XmlData& e) {
    if (HasAll(e, {"Clock", "Beats", "BeatType"}))
      marks.beats.push_back({FromStr<unsigned long>(e.GetAttribute("Clock")),
                             FromStr<unsigned long>(e.GetAttribute("Beats")),
                             FromStr<unsigned long>(e.GetAttribute("BeatType"))});
  });
  ForEachChild(score, "Key", [&](const XmlData& e) {
    if (HasAll(e, {"Clock", "Fifths", "Mode"}))
      marks.keys.push_back({FromStr<unsigned long>(e.GetAttribute("Clock")),
                            FromStr<unsigned long>(e.GetAttribute("Mode")), FromStr<int>(e.GetAttribute("Fifths"))});
  });
  ForEachChild(score, "Dynamics", [&](const XmlData& e) {
    if (HasAll(e, {"Clock", "Value"}))
      marks.dynamics.push_back(
          {FromStr<unsigned long>(e.GetAttribute("Clock")), FromStr<unsigned long>(e.GetAttribute("Value"))});
  });
  for (const TempoMark& mark : marks.tempos) marks.clocks.insert(mark.clock);
  for (const BeatMark& mark : marks.beats) marks.clocks.insert(mark.clock);
  for (const KeyMark& mark : marks.keys) marks.clocks.insert(mark.clock);
  for (const DynamicsMark& mark : marks.dynamics) marks.clocks.insert(mark.clock);
}

// Places the marks up to and including `clock`, with rests between them.
void AddMarksUpTo(DWScore& score, Marks& marks, unsigned long clock, unsigned long& cursor) {
  // The next clock is never below the cursor here, because marks inside a note are consumed with
  // it, so the subtraction cannot wrap. With the cursor at 960, marks at 960 and 1920 and a limit
  // of 2400, this places the first mark, a rest of 960 and the second mark, and leaves the cursor
  // at 1920; the caller fills the other 480.
  while (marks.Remain() && marks.Next() <= clock) {
    if (marks.Next() != cursor) {
      score.AddRest(marks.Next() - cursor);
      cursor = marks.Next();
    }
    marks.AddEvent(score);
  }
}

struct NoteValues {
  std::string lyric;
  unsigned long number;
  bool accent;
  bool staccato;
  unsigned long slur;
  unsigned long syllabic;
  bool breath;
};

NoteValues ReadNoteValues(const XmlData& note) {
  NoteValues values;
  values.lyric = note.GetAttribute("Lyric");
  // Removes a single leading hyphen: "--la" becomes "-la".
  if (!values.lyric.empty() && values.lyric[0] == '-') values.lyric.erase(0, 1);
  const std::string& phonetic = note.GetAttribute("Phonetic");
  // Phonemes travel inside the lyric in brackets, the form that the writer's AppendLyric takes
  // apart again.
  if (!phonetic.empty()) values.lyric += "[" + phonetic + "]";
  values.number = FromStr<unsigned long>(note.GetAttribute("PitchOctave")) * 12 +
                  FromStr<unsigned long>(note.GetAttribute("PitchStep"));
  const std::string& syllabic = note.GetAttribute("Syllabic");
  values.syllabic = syllabic == "1" ? 1 : syllabic == "2" ? 2 : syllabic == "3" ? 3 : 0;
  values.accent = IsTrue(note.GetAttribute("Accent"));
  values.staccato = IsTrue(note.GetAttribute("Staccato"));
  values.breath = IsTrue(note.GetAttribute("Breath"));
  // When both attributes are true, the slur start wins.
  values.slur = IsTrue(note.GetAttribute("SlurStart")) ? 1 : IsTrue(note.GetAttribute("SlurStop")) ? 2 : 0;
  return values;
}

// Adds one note from `start` to `end`, cut into tied pieces at every mark clock inside it;
// false when the score refuses a piece.
bool AddNote(DWScore& score, Marks& marks, const NoteValues& v, unsigned long start, unsigned long end) {
  // A mark exactly at the end does not cut the note; it stays for the next call of AddMarksUpTo.
  if (!marks.Remain() || marks.Next() >= end) {
    return score.AddNote(end - start, v.lyric, v.number, v.accent, v.staccato, 0, v.slur, v.syllabic, v.breath, 0) ==
           0;
  }
  // The caller has already placed the marks up to `start`, so this clock lies beyond it and the
  // first piece is not empty. A note from 0 to 1920 with marks at 480 and 960 becomes pieces of
  // 480 (tie 1), 480 (tie 0) and 960 (tie 2).
  unsigned long piece_end = marks.Next();
  if (score.AddNote(piece_end - start, v.lyric, v.number, v.accent, v.staccato, 1, v.slur == 1 ? 1 : 0, v.syllabic,
                    v.breath, 0) != 0)
    return false;
  while (marks.Remain() && marks.Next() < end) {
    const unsigned long piece_start = piece_end;
    marks.AddEvent(score);
    // Read after AddEvent has consumed the clock at the start of this piece, so Next() is already
    // the following mark.
    piece_end = marks.Remain() && marks.Next() < end ? marks.Next() : end;
    const bool last = piece_end == end;
    // Only the first piece carries the lyric, so joining the pieces does not repeat it. A slur
    // start likewise belongs to the first piece and a slur stop to the last.
    if (score.AddNote(piece_end - piece_start, "", v.number, v.accent, v.staccato, last ? 2 : 0,
                      last && v.slur == 2 ? 2 : 0, v.syllabic, v.breath, 0) != 0)
      return false;
  }
  return true;
}

// Fills to the end of the current measure of the last time signature, then one measure more.
unsigned long AddClosingRest(DWScore& score, const Marks& marks, unsigned long cursor) {
  const BeatMark* last = nullptr;
  for (const BeatMark& mark : marks.beats) {
    // The strict comparison keeps the first of several time signatures at one clock, the same one
    // that AddEvent places.
    if (last == nullptr || mark.clock > last->clock) last = &mark;
  }
  // Without a usable time signature there is no measure to close.
  if (last == nullptr || last->beat_type == 0 || last->beats > MAX_TICKS / 3840) return 0;
  // In 4/4 a measure is 4 * 3840 / 4 = 3840 ticks, in 3/4 it is 2880. With 4/4 from clock 0 and
  // the cursor at 5000, the remainder is 1160 and the fill 2680, so a rest of 6520 ends at 11520,
  // three full measures.
  const unsigned long measure = last->beats * 3840 / last->beat_type;
  // Prevents a division by zero and a wrapped subtraction in the next line.
  if (measure == 0 || cursor < last->clock) return 0;
  const unsigned long remainder = (cursor - last->clock) % measure;
  const unsigned long fill = remainder == 0 ? 0 : measure - remainder;
  if (fill > MAX_TICKS - measure) return 0;
  return score.AddRest(measure + fill);
}

}  // namespace

unsigned long ExtractScore(const XmlData* unit, DWScore& score) {
  const XmlData* tempo = FindXml(unit, "Tempo");
  if (tempo == nullptr) return 5;
  const XmlData* beat = FindXml(unit, "Beat");
  if (beat == nullptr) return 5;
  const XmlData* score_element = FindXml(unit, "Score");
  if (score_element == nullptr) return 5;
  // All marks have to be known before the first note is added, since any of them may cut it.
  Marks marks;
  CollectMarks(tempo, beat, score_element, marks);

  unsigned long cursor = 0;
  for (const auto& child : score_element->GetChildren()) {
    if (child->GetTag() != "Note") continue;
    const XmlData& note = *child;
    // A note without its position, length or pitch, or with a length of 0, is left out.
    if (!HasAll(note, {"Clock", "Duration", "PitchStep", "PitchOctave"})) continue;
    const unsigned long duration = FromStr<unsigned long>(note.GetAttribute("Duration"));
    // A note that starts inside the previous one starts where it ended, so no length goes negative.
    const unsigned long clock = std::max(FromStr<unsigned long>(note.GetAttribute("Clock")), cursor);
    // Compared this way round because clock + duration could overflow. A skipped note leaves the
    // cursor alone, and its time becomes a rest.
    if (duration == 0 || duration > MAX_TICKS - clock) continue;
    const NoteValues values = ReadNoteValues(note);
    // Marks go in before the remaining rest, so a mark between two notes splits the gap at its own
    // clock.
    AddMarksUpTo(score, marks, clock, cursor);
    if (cursor < clock) {
      score.AddRest(clock - cursor);
      cursor = clock;
    }
    // A refused note ends the reading of notes, but the marks still waiting are placed and the
    // result is not an error in itself.
    if (!AddNote(score, marks, values, cursor, clock + duration)) break;
    cursor = clock + duration;
  }
  // Places the marks behind the last note, with rests leading up to them.
  AddMarksUpTo(score, marks, MAX_TICKS, cursor);
  return AddClosingRest(score, marks, cursor);
}

unsigned long ExtractParametersFromXml(const XmlData* lane, std::vector<double>& values, LaneBudget& budget) {
  const unsigned long length = FromStr<unsigned long>(lane->GetAttribute("Length"));
  // Both limits are checked before any memory is taken. The budget is charged by length, not by
  // content, so lanes of the maximum length use it up after 2^25 / 2^22 = 8 of them.
  if (length > MAX_LANE_LENGTH || length > budget.remaining) return 5;
  budget.remaining -= length;
  values.assign(length, UNSET_VALUE);
  unsigned long position = 0;
  for (const auto& child : lane->GetChildren()) {
    const bool no_data = child->GetTag() == "NoData";
    if (!no_data && child->GetTag() != "Data") continue;
    const std::string& index = child->GetAttribute("Index");
    // Without an Index a run continues where the previous one ended. Runs may also go back, and
    // then the later one overwrites.
    if (!index.empty()) position = FromStr<unsigned long>(index);
    if (position >= length) continue;
    const std::string& repeat = child->GetAttribute("Repeat");
    const unsigned long count = repeat.empty() ? 1 : FromStr<unsigned long>(repeat);
    // A skipped run writes nothing, yet an Index it carried has already moved the position for the
    // next run.
    if (count == 0 || (!no_data && child->GetText().empty())) continue;
    // Cut at the lane's end without forming position + count, which may not fit.
    const unsigned long end = count >= length - position ? length : position + count;
    const double value = no_data ? NO_DATA_VALUE : FromStr<double>(child->GetText());
    std::fill(values.begin() + static_cast<std::ptrdiff_t>(position), values.begin() + static_cast<std::ptrdiff_t>(end),
              value);
    position = end;
  }
  return 0;
}

unsigned long ReadSongUnit(const XmlData* unit, LaneBudget& budget, std::unique_ptr<DWSingerData>& data) {
  auto record = std::make_unique<DWSingerData>();
  {
    // Limited to this block, so the temporary score is freed once the record has its own copy.
    DWScore score;
    const unsigned long status = ExtractScore(unit, score);
    if (status != 0) return status;
    record->SetScore(score);
  }
  // Cannot be null: ExtractScore has just found a Score in the same unit, or it would have
  // answered 5.
  const XmlData& globals = *FindXml(unit, "Score");
  double alpha_shift = 0.0;
  if (const std::string& alpha = globals.GetAttribute("Alpha"); !alpha.empty()) {
    // A file value of 0.6 becomes (0.6 - 0.55) * 20 = 1.0. The shift is kept for the alpha lane
    // below, where 0 also stands for an absent attribute.
    alpha_shift = AlphaShiftFromFile(FromStr<double>(alpha));
    record->SetGlobalAlphaShift(alpha_shift);
  }
  if (const std::string& husky = globals.GetAttribute("Husky"); !husky.empty())
    record->SetGlobalHuskyShift(FromStr<double>(husky));
  // PitchTune takes precedence; Tune is read only when it is absent or empty.
  const std::string& tune =
      globals.GetAttribute("PitchTune").empty() ? globals.GetAttribute("Tune") : globals.GetAttribute("PitchTune");
  if (!tune.empty()) record->SetGlobalPitchTune(FromStr<double>(tune));
  if (const std::string& shift = globals.GetAttribute("PitchShift"); !shift.empty()) {
    // A reference of 0 Hz or less has no logarithm: the shift stays unset.
    const double hertz = FromStr<double>(shift);
    if (hertz > 0.0) record->SetVocoderLogF0Shift(std::log(hertz) - std::log(PITCH_REFERENCE_HZ));
  }
  std::vector<double> ratios;
  // Ends at the first missing number, so Emotion0 and Emotion2 without Emotion1 give a single
  // ratio.
  for (std::size_t i = 0;; ++i) {
    const std::string& ratio = globals.GetAttribute("Emotion" + std::to_string(i));
    if (ratio.empty()) break;
    ratios.push_back(FromStr<double>(ratio));
  }
  if (!ratios.empty()) record->SetGlobalInterpolationRatio(ratios);
  // Vibrato "false" overrides any VibAmp and stores a ratio of 0.
  if (globals.GetAttribute("Vibrato") == "false") {
    record->SetGlobalVibratoAmplitudeRatio(0.0);
  } else if (const std::string& amplitude = globals.GetAttribute("VibAmp"); !amplitude.empty()) {
    record->SetGlobalVibratoAmplitudeRatio(FromStr<double>(amplitude));
  }
  if (const std::string& frequency = globals.GetAttribute("VibFrq"); !frequency.empty())
    record->SetGlobalVibratoFrequencyRatio(FromStr<double>(frequency));

  if (const XmlData* parameter = FindXml(unit, "Parameter")) {
    for (const Lane& lane : LANES) {
      const XmlData* element = FindXml(parameter, lane.tag);
      // An absent lane is left as the new record has it and costs nothing from the budget.
      if (element == nullptr) continue;
      std::vector<double> values;
      const unsigned long status = ExtractParametersFromXml(element, values, budget);
      // The half-filled record is dropped here and the caller's `data` stays as it was.
      if (status != 0) return status;
      if (lane.id == ALPHA_LANE_ID && alpha_shift != 0.0) {
        for (double& value : values) {
          // The file keeps the lane without the global shift, the record with it. With a shift of
          // 0.5 an entry of 0.2 becomes 0.7, while 0.8 is held at 1.0; the unset and no-data
          // markers must stay exact and are passed over.
          if (IsValue(value)) value = std::clamp(value + alpha_shift, -1.0, 1.0);
        }
      }
      record->SetParameters(lane.id, values);
    }
  }
  data = std::move(record);
  return 0;
}

}  // namespace dwsynthesisdata::detail
