/*
 * Replaces a track's song with one from a MusicXML part or a QPX record. Both loaders first replay
 * the source onto a scratch Score with ReadSong, so a refused item is found before the track's
 * song is touched. TakeSong then copies the result over, between a before action and an after
 * action that share one buffer. MusicXML loading ends by filling missing lyrics; QPX loading goes
 * on to lay the saved timing and curves over the new song, converting them from the tempo map they
 * were recorded with.
 */
#include "app/document/singer_tags.h"
#include "app/wrapper/music_xml_parts.h"
#include "app/wrapper/parameter_change_actions.h"
#include "app/wrapper/singer.h"
#include "app/wrapper/singer_utilities.h"
#include "app/wrapper/snapshot_actions.h"

namespace {

// The id under which LoadFromQPX asks the record for its saved timing; the curves use the ids of
// FRAME_PARAM_ATTRIBUTE_TABLE.
constexpr unsigned long TIMING_ID = 1;

// A value the record never set takes its default.
double OrDefault(double value, double fallback) { return value == DW_DONT_OVERWRITE ? fallback : value; }

}  // namespace

// Loaders call this before they change the song, so a refusal needs nothing rolled back.
bool Singer::CanLoad(const juce::String& text) {
  if (is_analyzer_valid_ && voice_information_.isValid()) return true;
  SetError(text, true);
  return false;
}

// Works without an undo manager, so filling the scratch score leaves no undo history. After a
// false return `read` may hold part of the song and must not go to TakeSong.
bool Singer::ReadSong(Score& read, const dwsinger2::DWScore& song, bool keepTempo, bool keepTimeAndKey) {
  read.tempo_track_->Clear(nullptr);
  read.time_signature_track_->Clear(nullptr);
  read.key_track_->Clear(nullptr);
  read.dynamics_track_.Clear(nullptr);
  read.note_track_.Clear(nullptr);
  Score::ScoreForDWScore writer(read, nullptr, keepTempo, keepTimeAndKey);
  return song.CopyTo(writer) == 0;
}

// The keep flags must be those given to ReadSong: a kind skipped there holds no marks of the
// source, and replacing it here would lose the target's own.
void Singer::TakeSong(Score& target, const Score& read, juce::UndoManager* um, bool keepTempo, bool keepTimeAndKey) {
  const auto replace = [um](const EventTrack& from, EventTrack& to) {
    to.Clear(um);
    // A ValueTree is a handle to shared data, so a deep copy keeps later edits of the target out
    // of `read`.
    for (const juce::ValueTree& event : from.events_) to.AddEvent(event.createCopy(), um);
  };
  if (!keepTempo) replace(*read.tempo_track_, *target.tempo_track_);
  if (!keepTimeAndKey) {
    replace(*read.time_signature_track_, *target.time_signature_track_);
    replace(*read.key_track_, *target.key_track_);
  }
  replace(read.dynamics_track_, target.dynamics_track_);
  replace(read.note_track_, target.note_track_);
}

void Singer::FillMissingLyrics(bool keyAwareDoReMi, const juce::String& defaultLyric) {
  const juce::ValueTree& notes = score_.note_track_.events_;
  for (int i = 0; i < notes.getNumChildren(); ++i) {
    juce::ValueTree note = notes.getChild(i);
    if (note[ATTRIBUTE_LYRIC].toString().isNotEmpty()) continue;
    // An empty lyric right after a note continues that note.
    if (i > 0) {
      const juce::ValueTree previous = notes.getChild(i - 1);
      // Only an exact meeting counts as a continuation. After a note 0 to 960, an empty lyric at
      // 960 stays empty, while one at 961 is filled. The sum is 64-bit so that a late clock plus a
      // long duration cannot overflow.
      if (static_cast<long long>(static_cast<int>(previous[ATTRIBUTE_CLOCK])) +
              static_cast<int>(previous[ATTRIBUTE_DURATION]) ==
          static_cast<int>(note[ATTRIBUTE_CLOCK])) {
        continue;
      }
    }
    if (defaultLyric.isNotEmpty()) {
      // A fixed lyric leaves ATTRIBUTE_DOREMI alone; just the generated syllables below set it.
      note.setProperty(ATTRIBUTE_LYRIC, defaultLyric, nullptr);
      continue;
    }
    int shift = 0;
    bool major = true;
    if (keyAwareDoReMi) KeySyllableShift(*score_.key_track_, note[ATTRIBUTE_CLOCK], shift, major);
    // Step 7 in octave 4 gives 55; in G major the shift of 5 makes it 60, a multiple of 12 and so
    // the tonic's syllable. A negative sum is raised to 0 below, as the unsigned cast would make
    // it huge.
    const int number = static_cast<int>(note[ATTRIBUTE_PITCH_STEP]) + 12 * static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]);
    note.setProperty(ATTRIBUTE_DOREMI, true, nullptr);
    note.setProperty(ATTRIBUTE_LYRIC,
                     SingerUtilities::GetMusicalScale(static_cast<std::uint64_t>(std::max(number + shift, 0)), major,
                                                      voice_language_id_),
                     nullptr);
  }
}

bool Singer::LoadFromMusicXML(const std::string& path, bool keepTempo, bool keepTimeAndKey, bool keyAwareDoReMi,
                              const juce::String& defaultLyric, bool newTransaction) {
  // Checked here as well as in the overload below, so that no file is parsed when the track cannot
  // take a song.
  if (!CanLoad("Analyzer or voice is not valid.")) return false;
  std::vector<MusicXmlParts::Part> parts;
  if (const juce::String reason = MusicXmlParts::Read(juce::String::fromUTF8(path.c_str()), parts);
      reason.isNotEmpty()) {
    SetError(reason + "\n" + juce::String::fromUTF8(path.c_str()), true);
    return false;
  }
  return LoadFromMusicXML(*parts.front().score, keepTempo, keepTimeAndKey, keyAwareDoReMi, defaultLyric,
                          newTransaction);
}

bool Singer::LoadFromMusicXML(const dwsinger2::DWScore& song, bool keepTempo, bool keepTimeAndKey,
                              bool keyAwareDoReMi, const juce::String& defaultLyric, bool newTransaction) {
  if (score_.IsPluginTrack()) {
    keepTimeAndKey = false;
    newTransaction = true;
  }
  if (!CanLoad("Analyzer or voice is not valid.")) return false;
  const juce::String failure = "Failed to load score from MusicXML file.";
  Score read;
  // Up to here the song is untouched, so a refusal just discards `read`.
  if (!ReadSong(read, song, keepTempo, keepTimeAndKey)) {
    SetError(juce::translate("The file holds a mark or a note the song cannot take."), true);
    return false;
  }
  is_end_time_valid_ = false;
  const TrackChange tracked(GetTrackListener());
  BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 1, 1);
  // Must precede the first PerformAction, since the undo manager adds actions to the current
  // transaction until a new one begins.
  if (newTransaction) undo_manager_->beginNewTransaction("Load MusicXML");
  PerformAction(new ParameterSaveActionBeforeScoreChange(*this, buffer), failure);
  const bool marksChange = !(keepTempo && keepTimeAndKey);
  {
    // When both keep flags are set, only notes and dynamics are replaced, so no listener is given
    // for a change of marks.
    const TrackChange marks(marksChange ? GetTrackListener() : nullptr, TrackChange::MARKS);
    TakeSong(score_, read, undo_manager_, keepTempo, keepTimeAndKey);
    ConvertSpecialSymbols(nullptr, false);
    FillMissingLyrics(keyAwareDoReMi, defaultLyric);
  }
  PerformAction(new ParameterSaveActionAfterScoreChange(*this, buffer), failure);
  return true;
}

bool Singer::LoadFromQPX(const dwsynthesisdata::DWSingerData& data, bool keepTempo, bool keepTimeAndKey,
                         bool newTransaction) {
  AddBreadcrumb(false, "LoadFromQPX");
  // A plug-in track lays the saved timing over the new analysis entry by entry, never re-mapped.
  if (score_.IsPluginTrack()) {
    keepTimeAndKey = false;
    newTransaction = true;
  }
  if (!CanLoad("Analyzer or voice is not valid")) return false;
  const juce::String failure = "Failed to load musical score and parameters from QPX file.";
  Score read;
  if (!ReadSong(read, data.GetScore(), keepTempo, keepTimeAndKey)) {
    SetError(juce::translate("The file holds a mark or a note the song cannot take."), true);
    return false;
  }
  // The song as the record holds it, with its own tempo map, against which its timing and curves were made.
  Score recorded(nullptr, nullptr, nullptr);
  // Reads all marks whatever the keep flags say, because the saved seconds make sense only against
  // the record's own tempo. A failure here is logged and the load goes on.
  if (!ReadSong(recorded, data.GetScore(), false, false)) AddBreadcrumb(true, failure);
  is_end_time_valid_ = false;
  const TrackChange tracked(GetTrackListener());
  std::vector<double> ratios;
  // Comes before the first action, so leaving here changes no notes or marks.
  if (data.GetGlobalInterpolationRatio(ratios) != 0) return false;
  // Unset ratios become 1 and unset shifts 0. The values travel as a bare array, so their order
  // matters.
  const std::array<double, 5> globals = {
      OrDefault(data.GetGlobalTuneShift(), 0.0), OrDefault(data.GetGlobalVibratoAmplitudeRatio(), 1.0),
      OrDefault(data.GetGlobalVibratoFrequencyRatio(), 1.0), OrDefault(data.GetGlobalAlphaShift(), 0.0),
      OrDefault(data.GetGlobalHuskyShift(), 0.0)};
  const double shift = OrDefault(data.GetVocoderLogF0Shift(), 0.0);

  BufferForQPXLoadAction::Ptr buffer = new BufferForQPXLoadAction(*this, globals, ratios, shift);
  if (newTransaction) undo_manager_->beginNewTransaction("Load QPX File");
  PerformAction(new ParameterChangeActionBeforeQPXLoad(*this, buffer), failure);
  const bool marksChange = !(keepTempo && keepTimeAndKey);
  {
    const TrackChange marks(marksChange ? GetTrackListener() : nullptr, TrackChange::MARKS);
    TakeSong(score_, read, undo_manager_, keepTempo, keepTimeAndKey);
    ConvertSpecialSymbols(undo_manager_, false);
  }
  PerformAction(new ParameterChangeActionAfterQPXLoad(*this, buffer), failure);

  std::vector<double> timing;
  // Read after the song is in place, so the entries belong to the new notes and those the record
  // leaves unset have a value to keep.
  GetElapsedTimeParameter(timing, true);
  std::vector<double> saved;
  data.GetParameters(TIMING_ID, saved);
  if (keepTimeAndKey) {
    AdjustElapsedTimeParameter(saved, timing, recorded, keepTempo);
  } else {
    // Saved {0.5, unset, 1.2} over {0.4, 0.9, 1.1, 1.6} gives {0.5, 0.9, 1.2, 1.6} when the tempo
    // is replaced too; a length mismatch leaves the tail as it is.
    for (size_t i = 0; i < timing.size() && i < saved.size(); ++i) {
      if (saved[i] == DW_DONT_OVERWRITE) continue;
      // A kept tempo moves the music in time: 1.0 s at 120 bpm is two quarters, which at 60 bpm
      // are reached at 2.0 s.
      timing[i] = keepTempo ? MoveSecondsBetweenTempoMaps(*recorded.tempo_track_, *score_.tempo_track_, saved[i])
                            : saved[i];
    }
  }
  PerformAction(new DurationParameterChange(*this, timing, 0, false), failure);

  for (const FrameParamAttribute& kind : FRAME_PARAM_ATTRIBUTE_TABLE) {
    std::vector<double> frames;
    data.GetParameters(kind.id, frames);
    // Drops just the leading unset frames and remembers how many: {unset, unset, 0.3, unset, 0.4}
    // becomes {0.3, unset, 0.4} from frame 2. A curve with no set frame is still applied, as an
    // empty one.
    const auto first = std::find_if(frames.begin(), frames.end(), [](double v) { return v != DW_DONT_OVERWRITE; });
    int firstFrame = 0;
    if (first == frames.end()) {
      frames.clear();
    } else {
      firstFrame = static_cast<int>(first - frames.begin());
      frames.erase(frames.begin(), first);
    }
    std::vector<double> ticks;
    int firstTick = 0;
    // Uses the record's tempo map even when the song keeps its own, so each curve lands on the
    // ticks it was drawn over.
    SingerParameterFormatter::SampleFrameParameterFromTimesToCoarseTicks(*recorded.tempo_track_, frames, firstFrame,
                                                                         ticks, firstTick);
    PerformAction(new FrameParameterChange(*this, kind.id, ticks, static_cast<std::uint64_t>(std::max(firstTick, 0))),
                  failure);
  }
  return true;
}
