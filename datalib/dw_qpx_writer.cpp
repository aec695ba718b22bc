/*
 * Turns the manager's tracks into an XML project document, or a single track into a definition
 * document, and prints the result to a stream or into a byte vector. The save methods build the
 * whole element tree first and print it last, so a track that fails leaves the stream untouched.
 * Tracks become units, which carry the content, and groups, which carry the mixer settings; both
 * refer to the same track id. For a song unit the score is replayed into an import score and
 * written as marks and joined notes, followed by the parameter curves as runs of equal values.
 * Status codes travel up through the return values, 0 meaning success.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "datalib/dw_import_score.h"
#include "datalib/dw_qpx_vocabulary_internal.h"
#include "datalib/dw_qpx_writer_internal.h"

namespace dwsynthesisdata {

namespace detail {

namespace {

using dwsinger2::XmlData;
using TrackData = DWSynthesisDataManagerImpl::_TrackData;

// Latest clip start written; also keeps the hour count well inside any integer type.
constexpr double MAX_START_SECONDS = 1e9;

// The largest double has 309 integer digits, so with a sign, a point and 16 decimals the text
// takes at most 327 characters and fits the buffer. With a wider format snprintf would cut the
// text rather than overrun.
std::string Format(const char* format, double value) {
  char text[400];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}
// Fixed point with 16 decimals.
std::string LongFixed(double value) { return Format("%.16f", value); }
// Fixed point with 6 decimals.
std::string ShortFixed(double value) { return Format("%f", value); }
// The lower-case spelling matters: IsTrue compares with exactly "true".
const char* Bool(bool value) { return value ? "true" : "false"; }

// Appends a new element to `parent` and returns it; the parent owns it.
XmlData* AddElement(XmlData& parent, const char* tag) {
  // The child is attached while still empty, so when a caller returns early it is released
  // together with the tree.
  XmlData* child = new XmlData(tag, "");
  parent.AddChild(child);
  return child;
}

// Collects attributes and remembers whether any name came twice.
class Attributes {
 public:
  explicit Attributes(XmlData& element) : element_(element) {}
  // A refused attribute does not stop the chain. The later ones are still tried and the failure
  // stays recorded, so one Status call at the end covers them all; the element keeps what was
  // accepted.
  Attributes& Add(const std::string& name, const std::string& value) {
    if (!element_.AddAttribute(name, value)) failed_ = true;
    return *this;
  }
  unsigned long Status() const { return failed_ ? 1 : 0; }

 private:
  // Refers to the caller's element, which has to outlive this object.
  XmlData& element_;
  bool failed_ = false;
};

// One Note per note or tied chain of notes of the score.
class NoteWriter {
 public:
  explicit NoteWriter(XmlData& score) : score_(score) {}

  // Tie 1 opens a chain, 0 continues an open one and 2 closes it; with no chain open, 0 and 2 each
  // write a note at once. Pieces of 480 (tie 1), 480 (tie 0) and 240 (tie 2) starting at clock 480
  // save the lengths 480 and then 960, and end as one Note with Clock 480 and Duration 1200.
  // Lengths are summed without comparing clocks, so pieces have to arrive in score order.
  unsigned long Add(unsigned long clock, unsigned long length, const std::string& lyric, unsigned long number,
                    bool accent, bool staccato, unsigned long tie, unsigned long slur, unsigned long syllabic,
                    bool breath) {
    // A chain that a new chain interrupts is kept as far as it went.
    if (tie == 1 && saved_length_ != 0 && Finish() != 0) return 1;
    // Has to follow the Finish above: Write empties the text buffers, and this piece's lyric would
    // otherwise end up in the interrupted note.
    AppendLyric(lyric);
    if (slur == 1) ++slur_balance_;
    if (slur == 2) --slur_balance_;
    // Each piece overwrites this, so a joined note takes its pitch, accent, staccato, syllabic and
    // breath from its last piece.
    last_ = {clock, length, number, accent, staccato, syllabic, breath};
    if (tie == 1) {
      saved_clock_ = clock;
      saved_length_ = length;
      return 0;
    }
    if (saved_length_ != 0) {
      // A middle piece extends the chain; the stop piece closes it. A stop without a start is a note of its own.
      if (tie == 0) {
        saved_length_ += length;
        return 0;
      }
      last_.clock = saved_clock_;
      last_.length += saved_length_;
      saved_length_ = 0;
    }
    return Write();
  }

  // Writes a chain left open at the end of the score.
  unsigned long Finish() {
    // Runs when a new start interrupts a chain and once after the last note. The saved length
    // already includes the latest piece, so it replaces last_.length here, whereas Add adds it to
    // the stop piece that was not yet counted.
    if (saved_length_ == 0) return 0;
    last_.clock = saved_clock_;
    last_.length = saved_length_;
    saved_length_ = 0;
    return Write();
  }

 private:
  // The values of the piece that completes a note.
  struct Piece {
    unsigned long clock;
    unsigned long length;
    unsigned long number;
    bool accent;
    bool staccato;
    unsigned long syllabic;
    bool breath;
  };

  // False flags and empty texts are left out, because an absent attribute reads back as false or
  // empty. Pitch number 61 is split into PitchStep 1 and PitchOctave 5, which ReadNoteValues joins
  // again as 5 * 12 + 1.
  unsigned long Write() {
    XmlData* note = AddElement(score_, "Note");
    Attributes attributes(*note);
    attributes.Add("Clock", std::to_string(last_.clock))
        .Add("Lyric", lyric_)
        .Add("Duration", std::to_string(last_.length))
        .Add("PitchStep", std::to_string(last_.number % 12))
        .Add("PitchOctave", std::to_string(static_cast<long>(last_.number / 12)));
    if (last_.breath) attributes.Add("Breath", "true");
    if (last_.accent) attributes.Add("Accent", "true");
    if (last_.staccato) attributes.Add("Staccato", "true");
    // Over the pieces of a note a slur start counts +1 and a stop -1, so a note that holds both
    // comes to 0 and gets neither attribute.
    if (slur_balance_ > 0) attributes.Add("SlurStart", "true");
    if (slur_balance_ < 0) attributes.Add("SlurStop", "true");
    if (last_.syllabic >= 1 && last_.syllabic <= 3) attributes.Add("Syllabic", std::to_string(last_.syllabic));
    if (!phonemes_.empty()) attributes.Add("Phonetic", phonemes_);
    // The buffers collect text for one note; anything kept here would run into the next one.
    lyric_.clear();
    phonemes_.clear();
    slur_balance_ = 0;
    return attributes.Status();
  }

  // The lyric goes to the lyric buffer, its bracketed phoneme part to the phoneme buffer.
  void AppendLyric(const std::string& lyric) {
    // "la[l,a]" adds "la" to the lyric and "l,a" to the phonemes. Without a closing bracket
    // everything after the opening one counts as phonemes; text behind a closing bracket is
    // dropped.
    const std::size_t open = lyric.find('[');
    if (open == std::string::npos) {
      lyric_ += lyric;
      return;
    }
    lyric_ += lyric.substr(0, open);
    const std::size_t close = lyric.find(']', open + 1);
    // Tied pieces that each bring phonemes are joined with a comma into one Phonetic value.
    if (!phonemes_.empty()) phonemes_ += ',';
    phonemes_ += lyric.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  }

  XmlData& score_;
  std::string lyric_;
  std::string phonemes_;
  long slur_balance_ = 0;
  unsigned long saved_clock_ = 0;
  // Doubles as the flag for an open chain: 0 means none, so a start piece of length 0 does not
  // open one.
  unsigned long saved_length_ = 0;
  Piece last_{};
};

// A global at UNSET_VALUE gets no attribute, so reading the file leaves it unset again instead of
// storing a number. An alpha shift of 1.0 is written as 1.0 / 20 + 0.55 = 0.600000.
unsigned long AddScoreGlobals(XmlData& score, const DWSingerData& data) {
  Attributes attributes(score);
  const double alpha = data.GetGlobalAlphaShift();
  if (alpha != UNSET_VALUE) attributes.Add("Alpha", ShortFixed(AlphaToFile(alpha)));
  if (data.GetGlobalHuskyShift() != UNSET_VALUE) attributes.Add("Husky", ShortFixed(data.GetGlobalHuskyShift()));
  if (data.GetGlobalPitchTune() != UNSET_VALUE) attributes.Add("PitchTune", ShortFixed(data.GetGlobalPitchTune()));
  // Reverses the reader's difference of logarithms: a shift of 0 gives 440 Hz, a shift of log 2
  // gives 880 Hz.
  if (data.GetVocoderLogF0Shift() != UNSET_VALUE)
    attributes.Add("PitchShift", ShortFixed(std::exp(data.GetVocoderLogF0Shift() + std::log(PITCH_REFERENCE_HZ))));
  const double amplitude = data.GetGlobalVibratoAmplitudeRatio();
  if (amplitude != UNSET_VALUE) {
    attributes.Add("VibAmp", ShortFixed(amplitude));
    // The reader looks at Vibrato before VibAmp; for an amplitude of 0 both lead to the same
    // ratio.
    if (amplitude == 0.0) attributes.Add("Vibrato", "false");
  }
  if (data.GetGlobalVibratoFrequencyRatio() != UNSET_VALUE)
    attributes.Add("VibFrq", ShortFixed(data.GetGlobalVibratoFrequencyRatio()));
  std::vector<double> ratios;
  data.GetGlobalInterpolationRatio(ratios);
  // A single ratio is not written. The names count up from Emotion0 without a gap, because the
  // reader stops at the first number it cannot find.
  if (ratios.size() >= 2) {
    for (std::size_t i = 0; i < ratios.size(); ++i) attributes.Add("Emotion" + std::to_string(i), ShortFixed(ratios[i]));
  }
  return attributes.Status();
}

// Marks are written ahead of the notes, but the reader gathers marks in a pass of its own and does
// not depend on that order.
unsigned long AddScoreChildren(XmlData& score, const DWImportScore& import) {
  for (unsigned long i = 0; i < import.KeyMarkCount(); ++i) {
    unsigned long clock = 0, mode = 0;
    int fifths = 0;
    import.GetKeyMark(i, clock, mode, fifths);
    Attributes attributes(*AddElement(score, "Key"));
    attributes.Add("Clock", std::to_string(clock)).Add("Mode", std::to_string(mode)).Add("Fifths", std::to_string(fifths));
    if (attributes.Status() != 0) return 1;
  }
  for (unsigned long i = 0; i < import.SuddenDynamicsMarkCount(); ++i) {
    unsigned long clock = 0, value = 0;
    import.GetSuddenDynamicsMark(i, clock, value);
    Attributes attributes(*AddElement(score, "Dynamics"));
    if (attributes.Add("Clock", std::to_string(clock)).Add("Value", std::to_string(value)).Status() != 0) return 1;
  }
  NoteWriter notes(score);
  for (unsigned long i = 0; i < import.NoteCount(); ++i) {
    unsigned long clock = 0, length = 0, number = 0, tie = 0, slur = 0, syllabic = 0;
    std::string lyric;
    bool accent = false, staccato = false, breath = false, rest = false;
    import.GetNote(i, clock, length, lyric, number, accent, staccato, tie, slur, syllabic, breath, rest);
    // Rests are implied by the gaps between note clocks, and ExtractScore puts them back. Skipping
    // them here also means that a rest does not close an open tie chain.
    if (rest) continue;
    if (notes.Add(clock, length, lyric, number, accent, staccato, tie, slur, syllabic, breath) != 0) return 1;
  }
  // Without this a chain that never got its stop piece would be missing from the file.
  return notes.Finish();
}

unsigned long AddLanes(XmlData& parameter, const DWSingerData& data) {
  const double alpha_shift = data.GetGlobalAlphaShift();
  for (const Lane& lane : LANES) {
    std::vector<double> values;
    const unsigned long status = data.GetParameters(lane.id, values);
    // An error from the record ends the whole save; an empty curve is no error and simply gets no
    // element.
    if (status != 0) return status;
    if (values.empty()) continue;
    if (lane.id == ALPHA_LANE_ID && alpha_shift != UNSET_VALUE && alpha_shift != 0.0) {
      // Entries in the record include the global shift, which the file keeps separately in the
      // Alpha attribute of Score. With a shift of 0.2 an entry of 0.5 is written as 0.3, and the
      // reader adds the 0.2 back. Only the local vector changes, not the record.
      for (double& value : values) {
        if (IsValue(value)) value -= alpha_shift;
      }
    }
    XmlData* element = AddElement(parameter, lane.tag);
    // Unset entries at the end leave no run behind, so the length has to be stated: from its runs
    // alone, a lane of 100 entries with only the first 10 set would look 10 entries long.
    if (!element->AddAttribute("Length", std::to_string(values.size()))) return 1;
    const unsigned long runs = MakeDataXmlFromParameters(element, values);
    if (runs != 0) return runs;
  }
  return 0;
}

}  // namespace

std::string SecToTimeString(double seconds) {
  // NaN is replaced first because std::clamp lets it through, and converting it to an integer is
  // undefined. As an example, 3725.5 gives 1 hour with 125.5 left, then 2 minutes with 5.5 left,
  // printed as "01:02:5.5".
  const double t = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, MAX_START_SECONDS);
  const auto hours = static_cast<unsigned long>(t / 3600.0);
  const double rest = t - static_cast<double>(hours) * 3600.0;
  const auto minutes = static_cast<unsigned long>(rest / 60.0);
  const double remainder = rest - static_cast<double>(minutes) * 60.0;
  char text[64];
  std::snprintf(text, sizeof(text), "%02lu:%02lu:%g", hours, minutes, remainder);
  return text;
}

unsigned long MakeGroupXml(XmlData* group, const TrackData& track) {
  if (group == nullptr) return 5;
  Attributes attributes(*group);
  attributes.Add("Id", track.id);
  switch (track.type) {
    case PROJECT_TRACK_OUTER_AUDIO: attributes.Add("Category", "OuterAudio"); break;
    case PROJECT_TRACK_TEXT_VOCAL: attributes.Add("Category", "TextVocal"); break;
    case PROJECT_TRACK_SINGER_SONG: attributes.Add("Category", "SingerSong"); break;
    // A track of another type still gets its group, only without a Category.
    default: break;
  }
  attributes.Add("Name", track.name)
      .Add("Volume", LongFixed(track.volume))
      .Add("Pan", LongFixed(track.pan))
      .Add("IsSolo", Bool(track.solo))
      .Add("IsMuted", Bool(track.mute))
      .Add("CastId", track.cast_id)
      .Add("Language", track.language);
  if (!track.snap_shot.empty()) attributes.Add("SnapShot", track.snap_shot);
  return attributes.Status();
}

// The Group attribute repeats the track id that MakeGroupXml writes as Id, which ties the unit to
// its group.
unsigned long MakeAudioUnitXml(XmlData* unit, const TrackData& track, std::size_t clip) {
  if (unit == nullptr) return 5;
  if (clip >= track.clips.size()) return 4;
  Attributes attributes(*unit);
  attributes.Add("Category", "OuterAudio")
      .Add("Group", track.id)
      .Add("StartTime", SecToTimeString(track.clips[clip].start_time))
      .Add("CastId", track.cast_id)
      .Add("Language", track.language)
      .Add("FilePath", track.clips[clip].file_path);
  return attributes.Status();
}

unsigned long MakeSongUnitXml(XmlData* unit, const TrackData& track) {
  if (unit == nullptr) return 5;
  Attributes attributes(*unit);
  // The start time is constant; where a song's notes lie is told by their clocks.
  attributes.Add("Group", track.id).Add("StartTime", "00:00:00").Add("CastId", track.cast_id).Add("Language", track.language);
  // A track of another type ends here with the basic attributes alone, no Category and status 0.
  if (track.type != PROJECT_TRACK_SINGER_SONG) return attributes.Status();
  if (attributes.Add("Category", "SingerSong").Status() != 0) return 1;
  if (!track.song) return 6;
  const DWSingerData& data = *track.song;
  DWImportScore import;
  // The replay gives an object whose marks and notes can be read by index, as the loops below
  // need.
  data.GetScore().CopyTo(import);

  XmlData* song = AddElement(*unit, "Song");
  // Tempo, and Beat below, are added even when there are no marks, because ExtractScore answers 5
  // if either element is absent.
  XmlData* tempo = AddElement(*song, "Tempo");
  for (unsigned long i = 0; i < import.TempoMarkCount(); ++i) {
    unsigned long clock = 0;
    double value = 0.0;
    import.GetTempoMark(i, clock, value);
    Attributes sound(*AddElement(*tempo, "Sound"));
    if (sound.Add("Clock", std::to_string(clock)).Add("Tempo", ShortFixed(value)).Status() != 0) return 1;
  }
  XmlData* beat = AddElement(*song, "Beat");
  for (unsigned long i = 0; i < import.BeatMarkCount(); ++i) {
    unsigned long clock = 0, beats = 0, beat_type = 0;
    import.GetBeatMark(i, clock, beats, beat_type);
    Attributes time(*AddElement(*beat, "Time"));
    time.Add("Clock", std::to_string(clock)).Add("Beats", std::to_string(beats)).Add("BeatType", std::to_string(beat_type));
    if (time.Status() != 0) return 1;
  }
  XmlData* score = AddElement(*song, "Score");
  if (AddScoreGlobals(*score, data) != 0 || AddScoreChildren(*score, import) != 0) return 1;
  // The status of the lanes is passed on as it is, while a failure in the score above is reported
  // as 1.
  return AddLanes(*AddElement(*song, "Parameter"), data);
}

// Unset entries are skipped and each stretch of equal values becomes one run. For unset, 2, 2, 3
// the first run gets Index 1 and Repeat 2; the run for 3 starts where the last one ended and needs
// neither. A lane with only unset entries gets no runs and still answers 0.
unsigned long MakeDataXmlFromParameters(XmlData* lane, const std::vector<double>& values) {
  if (lane == nullptr || values.empty()) return 5;
  std::size_t written_end = 0;
  std::size_t i = 0;
  while (i < values.size()) {
    if (values[i] == UNSET_VALUE) {
      ++i;
      continue;
    }
    // Starting one past i keeps the loop moving even for NaN, which is not equal to itself and so
    // forms a run of one.
    std::size_t end = i + 1;
    while (end < values.size() && values[end] == values[i]) ++end;
    const bool no_data = values[i] == NO_DATA_VALUE;
    XmlData* run = new XmlData(no_data ? "NoData" : "Data", no_data ? "" : LongFixed(values[i]));
    lane->AddChild(run);
    Attributes attributes(*run);
    // The reader continues at the end of the previous run, so an index is needed only after a gap.
    // At the start written_end is 0, which makes a run at entry 0 go without one.
    if (i != written_end) attributes.Add("Index", std::to_string(i));
    if (end - i >= 2) attributes.Add("Repeat", std::to_string(end - i));
    if (attributes.Status() != 0) return 1;
    written_end = end;
    i = end;
  }
  return 0;
}

}  // namespace detail

namespace {

using dwsinger2::XmlData;

// Prints a finished document; 2 when the stream did not take all of it.
unsigned long Print(std::ostream& out, const XmlData& root) {
  out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  root.ToAsciiStream(out);
  // Pushes buffered output through, so that a late write error still shows in the check below.
  out.flush();
  return out.fail() ? 2 : 0;
}

void AddSoundSetting(XmlData& parent, double master_volume) {
  XmlData* sound = new XmlData("SoundSetting", "");
  parent.AddChild(sound);
  sound->AddAttribute("Rhythm", "4/4");
  sound->AddAttribute("MasterVolume", detail::LongFixed(master_volume));
}

// Fills `units` with the track's units: one per clip of an audio track, one for a song track.
unsigned long AddUnits(XmlData& units, const DWSynthesisDataManagerImpl::_TrackData& track) {
  // Each unit is attached before it is filled, so a failed one goes away with the tree. Track
  // types without a branch here add nothing and answer 0.
  if (track.type == PROJECT_TRACK_OUTER_AUDIO) {
    for (std::size_t clip = 0; clip < track.clips.size(); ++clip) {
      XmlData* unit = new XmlData("Unit", "");
      units.AddChild(unit);
      const unsigned long status = detail::MakeAudioUnitXml(unit, track, clip);
      if (status != 0) return status;
    }
  } else if (track.type == PROJECT_TRACK_SINGER_SONG) {
    XmlData* unit = new XmlData("Unit", "");
    units.AddChild(unit);
    return detail::MakeSongUnitXml(unit, track);
  }
  return 0;
}

unsigned long AddGroup(XmlData& groups, const DWSynthesisDataManagerImpl::_TrackData& track) {
  XmlData* group = new XmlData("Group", "");
  groups.AddChild(group);
  return detail::MakeGroupXml(group, track);
}

// Runs a stream form into memory and hands its text over only when it succeeded.
template <typename Write>
unsigned long WriteBytes(std::vector<unsigned char>& bytes, Write&& write) {
  // On any failure `bytes` keeps its former content. An empty text counts as failure 1, so a
  // PROJECT_TRACK_NONE track ends with 1 in the byte form of SaveToQPXT although the stream form
  // answers 0.
  std::ostringstream out;
  const unsigned long status = write(out);
  if (status != 0) return status;
  const std::string text = out.str();
  if (text.empty()) return 1;
  bytes.assign(text.begin(), text.end());
  return 0;
}

}  // namespace

unsigned long DWSynthesisDataManagerImpl::SaveToQPX(std::ostream& out) const {
  // Both lists are owned here until the scene takes them over, so the early returns in the loops
  // free them.
  auto units = std::make_unique<XmlData>("Units", "");
  auto groups = std::make_unique<XmlData>("Groups", "");
  for (const _TrackData& track : tracks) {
    const unsigned long status = AddUnits(*units, track);
    if (status != 0) return status;
  }
  for (const _TrackData& track : tracks) {
    // These types get no unit from AddUnits either, so a project carries no trace of them.
    if (track.type == PROJECT_TRACK_NONE || track.type == PROJECT_TRACK_TEXT_VOCAL) continue;
    const unsigned long status = AddGroup(*groups, track);
    if (status != 0) return status;
  }
  XmlData root("Scenario", "");
  root.AddAttribute("Code", detail::PROJECT_CODE);
  XmlData* sequence = new XmlData("Sequence", "");
  root.AddChild(sequence);
  sequence->AddAttribute("Id", "");
  XmlData* scene = new XmlData("Scene", "");
  sequence->AddChild(scene);
  scene->AddAttribute("Id", "");
  // From here on the scene owns the lists, and through it the root, which frees the whole tree on
  // return.
  scene->AddChild(units.release());
  scene->AddChild(groups.release());
  AddSoundSetting(*scene, master_volume);
  return Print(out, root);
}

unsigned long DWSynthesisDataManagerImpl::SaveToQPX(std::vector<unsigned char>& bytes) const {
  return WriteBytes(bytes, [&](std::ostream& out) { return SaveToQPX(out); });
}

unsigned long DWSynthesisDataManagerImpl::SaveToQPXT(std::ostream& out, std::size_t index) const {
  if (index >= tracks.size()) return 4;
  const _TrackData& track = tracks[index];
  // Succeeds without writing anything. A text vocal track, by contrast, is written here with an
  // empty Units element and its group, although SaveToQPX leaves it out.
  if (track.type == PROJECT_TRACK_NONE) return 0;
  XmlData root("Definition", "");
  root.AddAttribute("Id", "");
  XmlData* units = new XmlData("Units", "");
  root.AddChild(units);
  unsigned long status = AddUnits(*units, track);
  if (status != 0) return status;
  XmlData* groups = new XmlData("Groups", "");
  root.AddChild(groups);
  status = AddGroup(*groups, track);
  if (status != 0) return status;
  // In a definition the sound setting hangs directly under the root; in a project it belongs to
  // the scene.
  AddSoundSetting(root, master_volume);
  return Print(out, root);
}

unsigned long DWSynthesisDataManagerImpl::SaveToQPXT(std::vector<unsigned char>& bytes, std::size_t index) const {
  return WriteBytes(bytes, [&](std::ostream& out) { return SaveToQPXT(out, index); });
}

}  // namespace dwsynthesisdata
