/*
 * Checks that a song which begins in its first bar is moved one bar later, together with its saved
 * timing and curves, and that a song which begins later is left alone. It does so for a project,
 * which is written to bytes and read back before the move, and for a singer track's saved state,
 * built here as a juce::ValueTree. Helpers flatten songs, curves and marks into plain vectors, so
 * the tests can compare them with values worked out from the bar length and the opening tempo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document/dynamics_track.h"
#include "app/document/key_track.h"
#include "app/document/note_track.h"
#include "app/document/singer_tags.h"
#include "app/document/tempo_track.h"
#include "app/document/time_signature_track.h"
#include "app/wrapper/singer_parameter_formatter.h"
#include "app/wrapper/song_lead_in.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "tests/app/wrapper/score_items.h"

namespace {

using dwsynthesisdata::DWSingerData;
using dwsynthesisdata::DWSynthesisDataManager;

constexpr double UNSET = DW_DONT_OVERWRITE;
constexpr unsigned long kTimingId = 1;
constexpr unsigned long kLogF0Id = 8;

std::vector<std::string> ProjectSongOf(const DWSynthesisDataManager& project, std::size_t index) {
  DWSingerData data;
  // EXPECT is used here since ASSERT returns from the function without a value and compiles only
  // where that returns void.
  EXPECT_EQ(project.GetParameter(index, data), 0u);
  dwtest::ScoreItems items;
  data.GetScore().CopyTo(items);
  return items.items;
}

std::vector<double> ProjectCurveOf(const DWSynthesisDataManager& project, std::size_t index, unsigned long id) {
  DWSingerData data;
  EXPECT_EQ(project.GetParameter(index, data), 0u);
  std::vector<double> values;
  data.GetParameters(id, values);
  return values;
}

// A project as the QPX writer writes it and the reader reads it back: a 4/4 song at 120 bpm that sings from the
// start (`opening` clocks of rest first), with a saved timing and pitch curve, a 3/4 song whose note follows its
// first bar, and an audio clip at one second.
void WriteAndReadProject(DWSynthesisDataManager& read, unsigned long opening) {
  DWSynthesisDataManager project;
  dwsinger2::DWScore first;
  first.AddTempoMark(120.0);
  first.AddBeatMark(4, 4);
  first.AddKeyMark(0, 2);
  if (opening > 0) first.AddRest(opening);
  first.AddNote(960, "la", 60, false, false, 0, 0, 0, false, 2);
  first.AddTempoMark(90.0);
  first.AddNote(960, "la", 62, false, false, 0, 0, 0, false, 2);
  DWSingerData song;
  song.SetScore(first);
  // The unset middle entry has to come through the move unset, not shifted.
  song.SetParameters(kTimingId, {0.25, UNSET, 0.75});
  song.SetParameters(kLogF0Id, {UNSET, 5.5, 5.25});
  project.SetParameter(0, song);
  project.SetTrackInfomation(0, {"Lead", 0.0, 0.0, false, false});
  dwsinger2::DWScore second;
  second.AddBeatMark(3, 4);
  // 2880 clocks is a 3/4 bar, so this song begins exactly after its first bar.
  second.AddRest(2880);
  second.AddNote(960, "la", 55, false, false, 0, 0, 0, false, 2);
  DWSingerData other;
  other.SetScore(second);
  project.SetParameter(1, other);
  project.SetTrackInfomation(1, {"Low", 0.0, 0.0, false, false});
  // Track 2 holds audio instead of a song, so the move has to tell the kinds apart.
  project.SetParameter(2, std::vector<dwsynthesisdata::_AudioData>{{1.0, "take.wav"}});
  project.SetTrackInfomation(2, {"Take", 0.0, 0.0, false, false});
  std::vector<unsigned char> bytes;
  // Saving and loading through bytes gives the move the data in the form the reader produces, so
  // the tests take their starting values from `read`.
  ASSERT_EQ(project.SaveToQPX(bytes), 0u);
  ASSERT_EQ(read.LoadFromQPX(bytes), 0u);
  ASSERT_EQ(read.Size(), 3u);
}

double ProjectClipStart(const DWSynthesisDataManager& project) {
  std::vector<dwsynthesisdata::_AudioData> clips;
  EXPECT_EQ(project.GetParameter(2, clips), 0u);
  // -1.0 stands for no clip, so a clip lost in the move differs from the one at 1.0.
  return clips.empty() ? -1.0 : clips.front().start_time;
}

TEST(SongLeadIn, EachSongOfAProjectSingingInItsFirstBarMovesOneBarOfItsOwnLaterWithItsTimingAndCurves) {
  DWSynthesisDataManager project;
  WriteAndReadProject(project, 0);
  const std::vector<double> timing = ProjectCurveOf(project, 0, kTimingId);
  const std::vector<double> pitch = ProjectCurveOf(project, 0, kLogF0Id);
  const double clip = ProjectClipStart(project);
  ASSERT_EQ(timing.size(), 3u);
  ASSERT_FALSE(pitch.empty());
  ASSERT_TRUE(SongLeadIn::MoveEachSongPastFirstBar(project));
  // The opening marks stay at the start; each song gets a rest of its own first bar in front.
  EXPECT_EQ(ProjectSongOf(project, 0), (std::vector<std::string>{"tempo 120", "beat 4/4", "key 2", "rest 3840",
                                                                 "note 960 60", "tempo 90", "note 960 62", "rest 5760"}));
  // This song did not sing in its first bar but still moves along with song 0, by its own bar: 3 x
  // 960 = 2880. With the closing rest both songs end at clock 11520.
  EXPECT_EQ(ProjectSongOf(project, 1),
            (std::vector<std::string>{"beat 3/4", "rest 2880", "rest 2880", "note 960 55", "rest 4800"}));
  // A 4/4 bar at 120 bpm lasts two seconds: 400 frames of 5 ms.
  const std::vector<double> movedTiming = ProjectCurveOf(project, 0, kTimingId);
  ASSERT_EQ(movedTiming.size(), 3u);
  // The inserted bar lies before the change to 90, so it runs wholly at 120: 4 quarters of 0.5 s.
  EXPECT_DOUBLE_EQ(movedTiming[0], timing[0] + 2.0);
  EXPECT_EQ(movedTiming[1], UNSET);
  EXPECT_DOUBLE_EQ(movedTiming[2], timing[2] + 2.0);
  std::vector<double> movedPitch(400, UNSET);
  movedPitch.insert(movedPitch.end(), pitch.begin(), pitch.end());
  EXPECT_EQ(ProjectCurveOf(project, 0, kLogF0Id), movedPitch);
  EXPECT_DOUBLE_EQ(ProjectClipStart(project), clip) << "a load of one song leaves the clips out";
}

TEST(SongLeadIn, AProjectSingingAfterItsFirstBarStaysAsItIs) {
  DWSynthesisDataManager project;
  // A rest of 3840 puts the first note exactly on the second bar, the earliest start outside the
  // first one.
  WriteAndReadProject(project, 3840);
  const std::vector<std::string> song = ProjectSongOf(project, 0);
  const std::vector<double> timing = ProjectCurveOf(project, 0, kTimingId);
  const double clip = ProjectClipStart(project);
  ASSERT_TRUE(SongLeadIn::MoveEachSongPastFirstBar(project));
  EXPECT_EQ(ProjectSongOf(project, 0), song);
  EXPECT_EQ(ProjectCurveOf(project, 0, kTimingId), timing);
  EXPECT_DOUBLE_EQ(ProjectClipStart(project), clip);
}

// A singer track's saved state in 3/4 at 120 bpm: a key and a dynamics mark at the start, notes at `first` and one
// quarter later, a tempo and a dynamics mark on the second note, a saved timing, a pitch curve in 5 ms frames and
// coarse ticks, and a frozen rendering.
juce::ValueTree LeadInTrackState(int first) {
  juce::ValueTree tempo(TAG_TEMPO);
  tempo.appendChild(TempoTrack::CreateTempoMark(0, 120.0), nullptr);
  // With `first` at 0 this change to 90 falls inside the old first bar, yet the new bar in front
  // still runs wholly at 120.
  tempo.appendChild(TempoTrack::CreateTempoMark(first + 960, 90.0), nullptr);
  juce::ValueTree beat(TAG_BEAT);
  beat.appendChild(TimeSignatureTrack::CreateBeatMark(0, 3, 4), nullptr);
  juce::ValueTree marks(TAG_SCORE);
  marks.appendChild(KeyTrack::CreateKeyMark(0, 0, 1), nullptr);
  marks.appendChild(DynamicsTrack::CreateSuddenDynamicsMark(0, 3), nullptr);
  marks.appendChild(DynamicsTrack::CreateSuddenDynamicsMark(first + 960, 5), nullptr);
  marks.appendChild(NoteTrack::CreateNote(first, 960, "la", 60, 0, 0, false, false, false, false), nullptr);
  marks.appendChild(NoteTrack::CreateNote(first + 960, 960, "li", 62, 0, 0, false, false, false, false), nullptr);
  juce::ValueTree song(TAG_SONG);
  song.appendChild(tempo, nullptr);
  song.appendChild(beat, nullptr);
  song.appendChild(marks, nullptr);
  juce::ValueTree timing(TAG_TIMING);
  // The list is sparse: length 3 with entries for 0 and 2, so state 1 is unset by being absent.
  timing.setProperty(ATTRIBUTE_LENGTH, 3, nullptr);
  for (const auto& [index, seconds] : {std::pair<int, double>{0, 0.25}, {2, 0.75}}) {
    juce::ValueTree data(TAG_DATA);
    data.setProperty(ATTRIBUTE_INDEX, index, nullptr);
    data.setProperty(ATTRIBUTE_VALUE, seconds, nullptr);
    timing.appendChild(data, nullptr);
  }
  juce::ValueTree parameter(TAG_PARAMETER);
  parameter.appendChild(timing, nullptr);
  parameter.appendChild(SingerParameterFormatter::CreateFrameParameterChanges("LogF0", {UNSET, 5.5, 5.25}), nullptr);
  parameter.appendChild(SingerParameterFormatter::CreateFrameParameterChanges("LogF0CTick", {UNSET, 5.5}), nullptr);
  juce::ValueTree config("SingerConfig");
  config.setProperty(ATTRIBUTE_SNAPSHOT, "frozen", nullptr);
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  state.appendChild(song, nullptr);
  state.appendChild(parameter, nullptr);
  state.appendChild(config, nullptr);
  return state;
}

// The clocks of the song's items, by the list they are in (Tempo, Beat, Score) and their kind.
std::vector<std::pair<juce::String, int>> ItemClocks(const juce::ValueTree& state) {
  std::vector<std::pair<juce::String, int>> clocks;
  for (const juce::ValueTree& list : state.getChildWithName(TAG_SONG)) {
    for (const juce::ValueTree& item : list) {
      // Score mixes notes, keys and dynamics, so its items go by their own type; the others take
      // the name of their list. The order is that of the lists, then of the items in them.
      const juce::String kind = list.hasType(TAG_SCORE) ? item.getType().toString() : list.getType().toString();
      clocks.emplace_back(kind, item[ATTRIBUTE_CLOCK]);
    }
  }
  return clocks;
}

std::vector<double> SavedCurve(const juce::ValueTree& state, const char* tag) {
  // Filled with one value per frame or coarse tick, with UNSET where the saved form has a gap.
  std::vector<double> values;
  SingerParameterFormatter::LoadFrameParameterChanges(state.getChildWithName(TAG_PARAMETER).getChildWithName(tag),
                                                      values);
  return values;
}

TEST(SongLeadIn, ATrackStateSingingInItsFirstBarMovesOneBarLaterWithItsTimingAndCurves) {
  juce::ValueTree state = LeadInTrackState(0);
  SongLeadIn::MoveTrackStatePastFirstBar(state);
  // A 3/4 bar: 2880 clocks, 1.5 s at 120 bpm, 300 frames, 288 coarse ticks.
  EXPECT_EQ(ItemClocks(state), (std::vector<std::pair<juce::String, int>>{{"Tempo", 0}, {"Tempo", 3840}, {"Beat", 0},
                                                                       {"Key", 0}, {"Dynamics", 0}, {"Dynamics", 3840},
                                                                       {"Note", 2880}, {"Note", 3840}}));
  const juce::ValueTree timing = state.getChildWithName(TAG_PARAMETER).getChildWithName(TAG_TIMING);
  ASSERT_EQ(timing.getNumChildren(), 2);
  // 0.25 + 1.5 and, below, 0.75 + 1.5; the absent state adds no entry.
  EXPECT_DOUBLE_EQ(static_cast<double>(timing.getChild(0)[ATTRIBUTE_VALUE]), 1.75);
  EXPECT_DOUBLE_EQ(static_cast<double>(timing.getChild(1)[ATTRIBUTE_VALUE]), 2.25);
  // 300 frames of new bar plus the curve's own unset first value make 301; for the coarse ticks it
  // is 288 + 1.
  std::vector<double> frames(301, UNSET);
  frames.insert(frames.end(), {5.5, 5.25});
  EXPECT_EQ(SavedCurve(state, "LogF0"), frames);
  std::vector<double> ticks(289, UNSET);
  ticks.push_back(5.5);
  EXPECT_EQ(SavedCurve(state, "LogF0CTick"), ticks);
  EXPECT_FALSE(state.getChildWithName("SingerConfig").hasProperty(ATTRIBUTE_SNAPSHOT)) << "the rendering is of the old song";
}

TEST(SongLeadIn, ATrackStateSingingAfterItsFirstBarStaysAsItIs) {
  juce::ValueTree state = LeadInTrackState(2880);
  SongLeadIn::MoveTrackStatePastFirstBar(state);
  // The builder makes a second, equal tree, and isEquivalentTo compares properties and children at
  // all depths, so timing, curves and the frozen rendering are covered too.
  EXPECT_TRUE(state.isEquivalentTo(LeadInTrackState(2880)));
}

}  // namespace
