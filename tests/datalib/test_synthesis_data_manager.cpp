/*
 * Exercises the track list of DWSynthesisDataManager: growing, filling, replacing, clearing and
 * freeing tracks, and the numeric codes its calls answer. Tests of visible behaviour use the
 * public manager; those that need track ids, ownership or states the setters do not produce work
 * on DWSynthesisDataManagerImpl and its `tracks` directly. In the getters 0 means success, 4 an
 * index past the end, 5 a track of another kind and 6 a song track with no song in it. The tests
 * share one song from Song and compare songs through their Describe output.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "datalib/dw_synthesis_data_manager.h"
#include "datalib/dw_synthesis_data_manager_internal.h"
#include "tests/datalib/datalib_fixtures.h"

namespace dwsynthesisdata {
namespace {

using dwtest::Describe;

// The volume and pan are exact in binary, so they can be compared with EXPECT_EQ after a round
// trip.
_TrackInfomation Header(const std::string& name) { return {name, 0.5, -0.25, true, false}; }

void ExpectHeader(const DWSynthesisDataManager& manager, std::size_t index, const _TrackInfomation& expected) {
  // These starting values differ from those of Header() in each field, so a field the getter
  // failed to write would show up.
  _TrackInfomation info{"x", 9, 9, false, true};
  // A failed ASSERT leaves only this helper, and the calling test carries on.
  ASSERT_EQ(manager.GetTrackInfomation(index, info), 0u);
  EXPECT_EQ(info.name, expected.name);
  EXPECT_EQ(info.volume, expected.volume);
  EXPECT_EQ(info.pan, expected.pan);
  EXPECT_EQ(info.solo, expected.solo);
  EXPECT_EQ(info.mute, expected.mute);
}

// The song is built on the first call and shared by later ones. The reference is not const, so a
// test that changed the song would affect the tests that run after it in the same process.
DWSingerData& Song() {
  static DWSingerData song;
  static bool filled = false;
  if (!filled) {
    dwsinger2::DWScore score;
    score.AddTempoMark(120.0);
    score.AddNote(960, "la", 60, false, false, 0, 0, 0, false, 0);
    song.SetScore(score);
    song.SetGlobalHuskyShift(0.3);
    song.SetParameters(8, {5.0, 5.5});
    filled = true;
  }
  return song;
}

TEST(DWSynthesisDataManager, SettingAHeaderPastTheEndGrowsTheList) {
  DWSynthesisDataManager manager;
  EXPECT_EQ(manager.Size(), 0u);
  EXPECT_EQ(manager.GetMasterVolume(), 0.0);
  // Setting index 2 on an empty list also creates tracks 0 and 1, with type 0 and an empty header.
  EXPECT_EQ(manager.SetTrackInfomation(2, Header("vocal")), 0u);
  ASSERT_EQ(manager.Size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(manager.GetTrackType(i), 0u);
  ExpectHeader(manager, 0, {"", 0.0, 0.0, false, false});
  ExpectHeader(manager, 2, Header("vocal"));
  _TrackInfomation info{};
  EXPECT_EQ(manager.GetTrackInfomation(3, info), 4u);
  // Type 0 is the answer both for an index past the end and for a track of no kind, so it cannot
  // tell the two apart; the code 4 above can.
  EXPECT_EQ(manager.GetTrackType(3), 0u);
  // A track of no kind holds no song: 5, not 6.
  DWSingerData out;
  EXPECT_EQ(manager.GetParameter(2, out), 5u);
}

TEST(DWSynthesisDataManager, GrownTracksHaveDistinctIds) {
  // The ids are read from the implementation object's own tracks. All three pairs are compared,
  // since tracks created in one growing step must not share an id.
  DWSynthesisDataManagerImpl impl;
  impl.SetTrackInfomation(2, Header("vocal"));
  ASSERT_EQ(impl.tracks.size(), 3u);
  EXPECT_NE(impl.tracks[0].id, impl.tracks[1].id);
  EXPECT_NE(impl.tracks[1].id, impl.tracks[2].id);
  EXPECT_NE(impl.tracks[0].id, impl.tracks[2].id);
}

TEST(DWSynthesisDataManager, SongTrackHandsOutAnEqualCopy) {
  DWSynthesisDataManager manager;
  EXPECT_EQ(manager.SetParameter(0, Song()), 0u);
  ASSERT_EQ(manager.Size(), 1u);
  EXPECT_EQ(manager.GetTrackType(0), 1u);
  DWSingerData copy;
  EXPECT_EQ(manager.GetParameter(0, copy), 0u);
  EXPECT_EQ(Describe(copy), Describe(Song()));
  std::vector<_AudioData> clips;
  std::vector<_TalkerTrackData> units;
  // The track exists but holds a song, hence 5. Index 1 below is past the end, which gives 4 for
  // all three output types.
  EXPECT_EQ(manager.GetParameter(0, clips), 5u);
  EXPECT_EQ(manager.GetParameter(0, units), 5u);
  EXPECT_EQ(manager.GetParameter(1, copy), 4u);
  EXPECT_EQ(manager.GetParameter(1, clips), 4u);
  EXPECT_EQ(manager.GetParameter(1, units), 4u);
}

TEST(DWSynthesisDataManager, SongTrackWithoutSongDataAnswersSix) {
  DWSynthesisDataManagerImpl impl;
  impl.tracks.emplace_back();
  // The type is set by hand to get a song track whose song pointer is still empty, which is the
  // case that answers 6.
  impl.tracks[0].type = PROJECT_TRACK_SINGER_SONG;
  DWSingerData out;
  EXPECT_EQ(impl.GetParameter(0, out), 6u);
}

TEST(DWSynthesisDataManager, ClipsReplaceASongAndKeepTheHeader) {
  DWSynthesisDataManager manager;
  manager.SetParameter(1, Song());
  // The header is set after the song and before the clips, so the last check shows that a change
  // of kind leaves it alone.
  manager.SetTrackInfomation(1, Header("mix"));
  const std::vector<_AudioData> clips{{1.5, "/a.wav"}, {3.0, "/b.wav"}};
  EXPECT_EQ(manager.SetParameter(1, clips), 0u);
  EXPECT_EQ(manager.GetTrackType(1), 3u);
  DWSingerData song;
  EXPECT_EQ(manager.GetParameter(1, song), 5u);
  std::vector<_AudioData> out;
  EXPECT_EQ(manager.GetParameter(1, out), 0u);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].start_time, 3.0);
  EXPECT_EQ(out[1].file_path, "/b.wav");
  ExpectHeader(manager, 1, Header("mix"));
}

TEST(DWSynthesisDataManager, TextVocalTracksCannotBeSet) {
  DWSynthesisDataManager manager;
  // The argument's type picks the text-vocal overload. The refusal must come before the list
  // grows, as the size check shows.
  EXPECT_EQ(manager.SetParameter(0, std::vector<_TalkerTrackData>{}), 1u);
  EXPECT_EQ(manager.Size(), 0u);
}

TEST(DWSynthesisDataManager, ClearingTrimsTrailingTracksOfNoKind) {
  struct Case {
    const char* name;
    std::vector<std::size_t> clears;
    std::vector<unsigned long> types;
  };
  // Each case starts from types 1, 3, 1. In "everything", clearing 1 and then 0 gives 0, 0, 1, and
  // the song at the end still holds the list open; clearing 2 then leaves only tracks of no kind,
  // and all three go at once. In "last song then audio" the trimming stops at track 0.
  const Case cases[] = {
      {"last song", {2}, {1, 3}},
      {"last song then audio", {2, 1}, {1}},
      {"middle track", {1}, {1, 0, 1}},
      {"everything", {1, 0, 2}, {}},
      {"past the end", {7}, {1, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWSynthesisDataManager manager;
    manager.SetParameter(0, Song());
    manager.SetParameter(1, std::vector<_AudioData>{{0.0, "/x.wav"}});
    manager.SetParameter(2, Song());
    for (std::size_t index : c.clears) manager.ClearTrack(index);
    std::vector<unsigned long> types;
    // Size is read only after the last clear, because trimming may have shortened the list.
    for (std::size_t i = 0; i < manager.Size(); ++i) types.push_back(manager.GetTrackType(i));
    EXPECT_EQ(types, c.types);
  }
}

// Track 2 still holds a song, so the cleared track 1 stays as a placeholder and later indexes do
// not shift. Only its type is reset; the clip remains stored behind type 0.
TEST(DWSynthesisDataManager, ClearedMiddleTrackKeepsHeaderIdAndClips) {
  DWSynthesisDataManagerImpl impl;
  impl.SetParameter(0, Song());
  impl.SetParameter(1, std::vector<_AudioData>{{0.0, "/x.wav"}});
  impl.SetParameter(2, Song());
  impl.SetTrackInfomation(1, Header("mid"));
  const std::string id = impl.tracks[1].id;
  impl.ClearTrack(1);
  ASSERT_EQ(impl.tracks.size(), 3u);
  EXPECT_EQ(impl.tracks[1].type, 0u);
  EXPECT_EQ(impl.tracks[1].id, id);
  EXPECT_EQ(impl.tracks[1].name, "mid");
  EXPECT_EQ(impl.tracks[1].clips.size(), 1u);
}

TEST(DWSynthesisDataManager, OwnedRecordsAreFreedOnEveryPath) {
  // Run under the sanitizer build: a record freed twice or never is reported there.
  DWSynthesisDataManagerImpl impl;
  impl.tracks.emplace_back();
  // The units are put in by hand because SetParameter refuses text-vocal data.
  impl.tracks[0].type = PROJECT_TRACK_TEXT_VOCAL;
  for (int i = 0; i < 3; ++i) {
    impl.tracks[0].units.push_back({i * 1.0, std::make_unique<DWTalkerData>()});
  }
  std::vector<_TalkerTrackData> units;
  ASSERT_EQ(impl.GetParameter(0, units), 0u);
  ASSERT_EQ(units.size(), 3u);
  EXPECT_EQ(units[2].start_time, 2.0);
  // The getter hands out the manager's own pointer, not a copy. It must not be used once the unit
  // is replaced, as happens on the next line.
  EXPECT_EQ(units[2].data, impl.tracks[0].units[2].data.get());
  impl.SetParameter(0, Song());  // replaces the text-vocal units
  EXPECT_TRUE(impl.tracks[0].units.empty());
  impl.SetParameter(0, Song());  // replaces the song
  impl.SetParameter(1, Song());
  impl.SetParameter(2, Song());
  // This clears a song in the middle of the list, so its record is released while the track stays;
  // Clear then drops the tracks on both sides as well.
  impl.ClearTrack(1);
  impl.Clear();
  EXPECT_TRUE(impl.tracks.empty());
  impl.SetParameter(0, Song());  // freed by the destructor
}

TEST(DWSynthesisDataManager, SettingASongFromTheTracksOwnCopyKeepsIt) {
  DWSynthesisDataManagerImpl impl;
  impl.SetParameter(0, Song());
  // The argument refers to the very song being replaced, so it has to be copied before the old
  // record is released.
  impl.SetParameter(0, *impl.tracks[0].song);
  ASSERT_TRUE(impl.tracks[0].song);
  EXPECT_EQ(Describe(*impl.tracks[0].song), Describe(Song()));
}

TEST(DWSynthesisDataManager, ProjectStreamsAreNotSupported) {
  DWSynthesisDataManager manager;
  std::istringstream in("data");
  std::ostringstream out;
  // Both project calls answer 1, and saving must not leave partial output in the stream.
  EXPECT_EQ(manager.LoadFromDWProject(in), 1u);
  EXPECT_EQ(manager.SaveToDWProject(out), 1u);
  EXPECT_EQ(out.str(), "");
  manager.SetMasterVolume(0.75);
  EXPECT_EQ(manager.GetMasterVolume(), 0.75);
}

}  // namespace
}  // namespace dwsynthesisdata
