/*
 * Finds songs with a note inside their first bar and moves them one bar later. Scores are read by
 * replaying them into an IDWScore: Opening only measures, while LeadIn copies and slips in a rest.
 * Project data and a track's saved ValueTree take separate routes but follow the same rule: marks
 * at the start stay, and timing and curves move by the time the bar lasts at the opening tempo.
 * Score and saved parameters must move together, or the edits would fall on the wrong notes.
 */
#include "app/wrapper/song_lead_in.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/document/key_track.h"
#include "app/document/score.h"
#include "app/document/singer_tags.h"
#include "app/document/song_limits.h"
#include "app/document/tempo_track.h"
#include "app/document/time_signature_track.h"
#include "app/wrapper/singer_parameter_formatter.h"

namespace SongLeadIn {

namespace {

// A beat of type t lasts 3840 / t clocks, so a 3/4 bar and a 6/8 bar both have 2880.
constexpr unsigned long TICKS_PER_WHOLE = 3840;
constexpr double TICKS_PER_QUARTER = 960.0;
constexpr unsigned long TIMING_ID = 1;
// One entry of a coarse curve spans 10 clocks, so a bar of 3840 clocks takes 384 entries.
constexpr int COARSE_TICK = 10;

// Copies a song with a bar of rest in front of its first note or rest.
class LeadIn : public dwsinger2::IDWScore {
 public:
  // Keeps a reference to the sink, which must outlive this object. Marks pass straight through
  // without opening the song, so those ahead of the first note stay ahead of the rest.
  LeadIn(dwsinger2::IDWScore& sink, unsigned long bar) : sink_(sink), bar_(bar) {}
  unsigned long AddKeyMark(unsigned long mode, int fifths) override { return sink_.AddKeyMark(mode, fifths); }
  unsigned long AddBeatMark(unsigned long beats, unsigned long beatType) override {
    return sink_.AddBeatMark(beats, beatType);
  }
  unsigned long AddTempoMark(double tempo) override { return sink_.AddTempoMark(tempo); }
  unsigned long AddSuddenDynamicsMark(unsigned long index) override { return sink_.AddSuddenDynamicsMark(index); }
  unsigned long AddGradualDynamicsMark(unsigned long index) override { return sink_.AddGradualDynamicsMark(index); }
  unsigned long AddNote(unsigned long length, const std::string& lyric, unsigned long noteNumber, bool accent,
                        bool staccato, unsigned long tie, unsigned long slur, unsigned long syllabic, bool breath,
                        unsigned long language) override {
    if (const unsigned long status = Open(); status != 0) return status;
    return sink_.AddNote(length, lyric, noteNumber, accent, staccato, tie, slur, syllabic, breath, language);
  }
  unsigned long AddRest(unsigned long length) override {
    if (const unsigned long status = Open(); status != 0) return status;
    return sink_.AddRest(length);
  }

 private:
  // The flag is set before the rest is written, so the rest is tried once even if the sink refuses
  // it; AddNote and AddRest then return that status in place of adding their own item.
  unsigned long Open() {
    if (opened_) return 0;
    opened_ = true;
    return sink_.AddRest(bar_);
  }
  dwsinger2::IDWScore& sink_;
  unsigned long bar_;
  bool opened_ = false;
};

// The seconds that `bar` clocks last at the tempo in force at the start, which a song moved one bar later opens
// with.
double BarSeconds(const TempoTrack& tempo, unsigned long bar) {
  // A bar of 3840 clocks at 120 bpm lasts 3840 * 60 / (960 * 120) = 2 seconds. Without a positive
  // tempo the result is 0, which also avoids a division by zero.
  double bpm = 0.0;
  tempo.GetTempo(0, bpm);
  return bpm > 0.0 ? static_cast<double>(bar) * 60.0 / (TICKS_PER_QUARTER * bpm) : 0.0;
}

// Replays the song into a scratch score just to learn its tempo. No tempo track is passed in, so
// this relies on the score having one of its own by the time it is read.
double BarSeconds(const dwsinger2::DWScore& song, unsigned long bar) {
  Score read(nullptr, nullptr, nullptr);
  Score::ScoreForDWScore writer(read, nullptr, false, false);
  song.CopyTo(writer);
  return BarSeconds(*read.tempo_track_, bar);
}

// The song tracks of `project` whose records read.
std::vector<std::size_t> SongTracks(const dwsynthesisdata::DWSynthesisDataManager& project) {
  std::vector<std::size_t> songs;
  for (std::size_t i = 0; i < project.Size(); ++i) {
    dwsynthesisdata::DWSingerData data;
    // The type is tested before the record is read. Callers use the returned indexes without
    // checking GetParameter again.
    if (project.GetTrackType(i) == dwsynthesisdata::PROJECT_TRACK_SINGER_SONG && project.GetParameter(i, data) == 0)
      songs.push_back(i);
  }
  return songs;
}

// Expects an index from SongTracks, as the read status is not looked at. A song without notes
// gives an opening that has no note before any clock.
Opening OpeningOf(const dwsynthesisdata::DWSynthesisDataManager& project, std::size_t index) {
  dwsynthesisdata::DWSingerData data;
  project.GetParameter(index, data);
  Opening opening;
  data.GetScore().CopyTo(opening);
  return opening;
}

Bar FirstBarOf(const dwsinger2::DWScore& song) {
  Opening opening;
  song.CopyTo(opening);
  return {opening.Bar(), BarSeconds(song, opening.Bar())};
}

// Puts `count` unset entries in front of the saved curve list `tag` of `parameter`.
void DelayCurve(juce::ValueTree& parameter, const juce::Identifier& tag, std::size_t count) {
  const juce::ValueTree list = parameter.getChildWithName(tag);
  if (!list.isValid()) return;
  std::vector<double> values;
  SingerParameterFormatter::LoadFrameParameterChanges(list, values);
  // A list that is empty or would grow past the longest allowed length is left as it was, without
  // any delay.
  if (values.empty() || values.size() + count > SingerParameterFormatter::MAX_LIST_LENGTH) return;
  values.insert(values.begin(), count, DW_DONT_OVERWRITE);
  // The rebuilt list goes behind its siblings, which does no harm here because lists are looked up
  // by name.
  parameter.removeChild(list, nullptr);
  parameter.appendChild(SingerParameterFormatter::CreateFrameParameterChanges(tag, values), nullptr);
}

}  // namespace

unsigned long Opening::AddBeatMark(unsigned long beats, unsigned long beatType) {
  // The last valid signature before the first note or rest wins; 7/8 gives 7 * 3840 / 8 = 3360
  // clocks. Zero beats or a zero beat type keep the previous length.
  if (!started_ && beats > 0 && beatType > 0) bar_ = beats * TICKS_PER_WHOLE / beatType;
  return 0;
}

unsigned long Opening::AddNote(unsigned long length, const std::string&, unsigned long, bool, bool, unsigned long,
                               unsigned long, unsigned long, bool, unsigned long) {
  // The start is recorded before AddRest advances the clock by the note's length.
  if (!first_note_) first_note_ = clock_;
  return AddRest(length);
}

unsigned long Opening::AddRest(unsigned long length) {
  started_ = true;
  clock_ += length;
  return 0;
}

// When an item is refused, `moved` keeps what was written up to then, so a caller should discard
// it on any status but 0.
unsigned long MoveLater(const dwsinger2::DWScore& song, unsigned long bar, dwsinger2::DWScore& moved) {
  LeadIn writer(moved, bar);
  return song.CopyTo(writer);
}

std::optional<Bar> FirstBarOf(const dwsynthesisdata::DWSynthesisDataManager& project, std::size_t index) {
  dwsynthesisdata::DWSingerData data;
  if (project.GetTrackType(index) != dwsynthesisdata::PROJECT_TRACK_SINGER_SONG ||
      project.GetParameter(index, data) != 0) {
    return std::nullopt;
  }
  return FirstBarOf(data.GetScore());
}

Bar FirstBarOf(const TempoTrack& tempo, const TimeSignatureTrack& signatures) {
  // 4/4 stands in case the track supplies no signature. Values that are not positive give a
  // whole-note bar, and testing them as int keeps a negative count from wrapping in the cast.
  int beats = 4;
  int beatType = 4;
  signatures.GetTimeSignature(0, beats, beatType);
  const unsigned long clocks =
      beats > 0 && beatType > 0 ? static_cast<unsigned long>(beats) * TICKS_PER_WHOLE / beatType : TICKS_PER_WHOLE;
  return {clocks, BarSeconds(tempo, clocks)};
}

std::optional<Bar> LeadInOf(const dwsynthesisdata::DWSynthesisDataManager& project, const Bar& bar) {
  const std::vector<std::size_t> songs = SongTracks(project);
  // Each song is held against the given bar, not its own. The comparison is strict: a note
  // starting exactly at the end of the bar needs no lead-in.
  const bool sings = std::any_of(songs.begin(), songs.end(), [&project, &bar](std::size_t i) {
    return OpeningOf(project, i).FirstNoteBefore(bar.clocks);
  });
  return sings ? std::optional<Bar>(bar) : std::nullopt;
}

bool MoveLater(dwsynthesisdata::DWSingerData& data, unsigned long clocks) {
  const double shift = BarSeconds(data.GetScore(), clocks);
  // The new score is completed before anything in `data` changes, so a refusal leaves the song
  // untouched.
  dwsinger2::DWScore later;
  if (MoveLater(data.GetScore(), clocks, later) != 0) return false;
  data.SetScore(later);
  std::vector<double> timing;
  data.GetParameters(TIMING_ID, timing);
  for (double& seconds : timing) {
    // Unset entries carry a marker value, not a time; adding the shift would turn them into real
    // edits.
    if (seconds != DW_DONT_OVERWRITE) seconds += shift;
  }
  if (!timing.empty()) data.SetParameters(TIMING_ID, timing);
  // Rounds to the nearest whole frame, so a 2 second bar becomes 400 frames of 5 ms even if the
  // division lands just below.
  const auto frames = static_cast<std::size_t>(std::lround(shift / FrameToSeconds(1)));
  for (const FrameParamAttribute& kind : FRAME_PARAM_ATTRIBUTE_TABLE) {
    std::vector<double> curve;
    data.GetParameters(kind.id, curve);
    // An empty curve stays empty; it has no entries to keep in step with the notes.
    if (curve.empty()) continue;
    curve.insert(curve.begin(), frames, DW_DONT_OVERWRITE);
    data.SetParameters(kind.id, curve);
  }
  return true;
}

bool MoveEachSongPastFirstBar(dwsynthesisdata::DWSynthesisDataManager& project) {
  const std::vector<std::size_t> songs = SongTracks(project);
  // Each song is tested against its own first bar, but a single hit moves them all.
  const bool leadIn = std::any_of(songs.begin(), songs.end(),
                                  [&project](std::size_t i) { return OpeningOf(project, i).NoteInFirstBar(); });
  if (!leadIn) return true;
  // Every track is moved before any is replaced, so that a refused song leaves the project as it was.
  std::vector<dwsynthesisdata::DWSingerData> moved(songs.size());
  for (std::size_t k = 0; k < songs.size(); ++k) {
    project.GetParameter(songs[k], moved[k]);
    if (!MoveLater(moved[k], FirstBarOf(moved[k].GetScore()).clocks)) return false;
  }
  for (std::size_t k = 0; k < songs.size(); ++k) project.SetParameter(songs[k], moved[k]);
  return true;
}

void MoveTrackStatePastFirstBar(juce::ValueTree& state) {
  juce::ValueTree song = state.getChildWithName(TAG_SONG);
  if (!song.isValid()) return;
  TempoTrack tempo;
  TimeSignatureTrack signature;
  KeyTrack key;
  Score saved(&tempo, &signature, &key);
  // Loads from a copy, so the tree edited below is out of the loader's reach. The three tracks are
  // declared before the score because it holds on to their addresses.
  saved.LoadScore(song.createCopy(), nullptr, false, false);
  const int bar = saved.FirstMeasureEnd();
  bool inFirstBar = false;
  for (const juce::ValueTree& note : saved.note_track_.events_) {
    inFirstBar = inFirstBar || static_cast<int>(note[ATTRIBUTE_CLOCK]) < bar;
  }
  // The limit is tested by subtraction, since adding the bar to a large last clock could overflow.
  if (!inFirstBar || bar <= 0 || saved.GetLastClock() > MAX_SONG_CLOCK - bar) return;

  // The notes and every mark after the start move; the marks of the start stay.
  for (const juce::Identifier& listTag : {TAG_TEMPO, TAG_BEAT, TAG_SCORE}) {
    for (juce::ValueTree item : song.getChildWithName(listTag)) {
      const juce::var* clock = item.getPropertyPointer(ATTRIBUTE_CLOCK);
      // An item without a numeric clock is left alone, as it has no position to move.
      if (clock == nullptr || !(clock->isInt() || clock->isInt64() || clock->isDouble())) continue;
      const int at = static_cast<int>(*clock);
      // With a bar of 3840, a note at 0 goes to 3840 and a tempo mark at 1920 to 5760, while a
      // tempo mark at 0 stays. The item refers to the shared tree, so this edits the state in
      // place.
      if (item.hasType(TAG_NOTE) || at > 0) item.setProperty(ATTRIBUTE_CLOCK, at + bar, nullptr);
    }
  }
  // The saved timing counts seconds from the start, the 5 ms curves frames and the others coarse ticks.
  const double shift = BarSeconds(tempo, static_cast<unsigned long>(bar));
  juce::ValueTree parameter = state.getChildWithName(TAG_PARAMETER);
  for (juce::ValueTree data : parameter.getChildWithName(TAG_TIMING)) {
    const juce::var* value = data.getPropertyPointer(ATTRIBUTE_VALUE);
    // Only entries saved as doubles and not marked unset are times that can be shifted.
    if (value != nullptr && value->isDouble() && static_cast<double>(*value) != DW_DONT_OVERWRITE) {
      data.setProperty(ATTRIBUTE_VALUE, static_cast<double>(*value) + shift, nullptr);
    }
  }
  const auto frames = static_cast<std::size_t>(std::lround(shift / FrameToSeconds(1)));
  for (const FrameParamAttribute& kind : FRAME_PARAM_ATTRIBUTE_TABLE) {
    // Each kind may be saved at either resolution or both; DelayCurve passes over a list that is
    // absent.
    DelayCurve(parameter, kind.frame_tag, frames);
    DelayCurve(parameter, kind.coarse_tick_tag, static_cast<std::size_t>(bar / COARSE_TICK));
  }
  // The host's configuration child names the frozen rendering.
  for (juce::ValueTree child : state) child.removeProperty(ATTRIBUTE_SNAPSHOT, nullptr);
}

}  // namespace SongLeadIn
