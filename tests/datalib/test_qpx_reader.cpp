/*
 * Loads small QPX projects, built as XML strings by the fixtures, and checks the resulting tracks.
 * Groups decide which tracks exist and in what order; units supply the content and are found by
 * comparing their Group with the group's Id. SingerSong gives track type 1 with a score,
 * OuterAudio gives type 3 with clips, and the other categories loaded here give type 0. A load
 * answers 0, or 5 when it is refused. The later tests turn to corrupt, cut, mutated and re-encoded
 * input.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "datalib/dw_qpx_reader_internal.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "datalib/dw_synthesis_data_manager_internal.h"
#include "tests/datalib/datalib_fixtures.h"
#include "tests/datalib/qpx_fixtures.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsynthesisdata {
namespace {

using dwtest::Bytes;
using dwtest::Group;
using dwtest::Project;
using dwtest::Replay;
using dwtest::SongUnit;

// Step 0 in octave 5 is read as note number 5 * 12 + 0 = 60, the number the replayed scores show.
const std::string NOTE = "<Note Clock=\"0\" Duration=\"3840\" PitchStep=\"0\" PitchOctave=\"5\" Lyric=\"la\" />";

unsigned long Load(DWSynthesisDataManager& manager, const std::string& text) {
  return manager.LoadFromQPX(Bytes(text));
}

std::vector<unsigned long> Types(const DWSynthesisDataManager& manager) {
  std::vector<unsigned long> types;
  for (std::size_t i = 0; i < manager.Size(); ++i) types.push_back(manager.GetTrackType(i));
  return types;
}

// The start is written as hours:minutes:seconds and the seconds may carry a fraction, so
// "00:01:5.25" means 65.25 seconds.
std::string AudioUnit(const std::string& group, const std::string& start, const std::string& path) {
  return "<Unit Category=\"OuterAudio\" Group=\"" + group + "\" StartTime=\"" + start + "\" FilePath=\"" + path +
         "\" />";
}

// A small project: a song track and an audio track with two clips.
std::string SmallProject() {
  return Project(SongUnit("s", "Alpha=\"0.6\"", NOTE, "<C0 Length=\"3\"><Data Repeat=\"2\">0.5</Data></C0>") +
                     AudioUnit("a", "00:01:5.25", "/x.wav") + AudioUnit("a", "01:00:0", "/y.wav"),
                 Group("s", "SingerSong", "Name=\"Vocal\" Volume=\"0.5\" Pan=\"-0.25\" IsSolo=\"true\"") +
                     Group("a", "OuterAudio", "IsMuted=\"true\""));
}

// Tracks come from Group elements alone: unit "x" has no group and yields no track, and neither
// does the Folder element, although it carries an Id and a Category. The three clips of "a" are
// gathered in document order, even with other elements between them.
TEST(LoadFromQPX, ReadsEachGroupByItsCategory) {
  DWSynthesisDataManager manager;
  const std::string text =
      Project(SongUnit("s", "", NOTE) + AudioUnit("a", "00:00:1", "/1.wav") + SongUnit("x", "", NOTE) +
                  AudioUnit("a", "00:00:2", "/2.wav") + "<Other Group=\"a\" />" + AudioUnit("a", "00:00:3", "/3.wav"),
              Group("s", "SingerSong", "Name=\"Vocal\"") +
                  Group("n", "Choir", "Name=\"Keep\" Volume=\"0.75\" Pan=\"0.5\" IsSolo=\"TRUE\" IsMuted=\"true\"") +
                  "<Folder Id=\"a\" Category=\"OuterAudio\" />" + Group("a", "OuterAudio"));
  ASSERT_EQ(Load(manager, text), 0u);
  EXPECT_EQ(Types(manager), (std::vector<unsigned long>{1, 0, 3}));
  EXPECT_EQ(manager.GetMasterVolume(), 0.5);
  _TrackInfomation info{};
  ASSERT_EQ(manager.GetTrackInfomation(1, info), 0u);
  EXPECT_EQ(info.name, "Keep");
  EXPECT_EQ(info.volume, 0.75);
  EXPECT_EQ(info.pan, 0.5);
  // The flag is compared with its case: "TRUE" does not switch solo on, while "true" does switch
  // mute on.
  EXPECT_FALSE(info.solo);
  EXPECT_TRUE(info.mute);
  std::vector<_AudioData> clips;
  ASSERT_EQ(manager.GetParameter(2, clips), 0u);
  ASSERT_EQ(clips.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(clips[i].start_time, static_cast<double>(i + 1));
    EXPECT_EQ(clips[i].file_path, "/" + std::to_string(i + 1) + ".wav");
  }
  DWSingerData song;
  ASSERT_EQ(manager.GetParameter(0, song), 0u);
  // Tempo and beat come from the defaults of SongUnit. The closing rest has no element in the XML;
  // loading adds it after the note.
  EXPECT_EQ(Replay(song.GetScore()),
            (std::vector<std::string>{"tempo 120", "beat 4/4", "note 3840 \"la\" 60 tie0 slur0 syl0", "rest 3840"}));
}

// Works on the implementation class to look at the track fields directly. An attribute that is
// absent leaves its field empty, as with the language of the first track and the id of the last.
TEST(LoadFromQPX, KeepsGroupFieldsAndTakesGroupIdsFromTheFile) {
  DWSynthesisDataManagerImpl impl;
  const std::string text =
      Project(SongUnit("s", "", NOTE), Group("s", "SingerSong", "CastId=\"c1\" SnapShot=\"snap\"") +
                                          Group("n", "None", "Language=\"English\"") + "<Group Category=\"None\" />");
  ASSERT_EQ(impl.LoadFromQPX(Bytes(text)), 0u);
  ASSERT_EQ(impl.tracks.size(), 3u);
  EXPECT_EQ(impl.tracks[0].id, "s");
  EXPECT_EQ(impl.tracks[0].cast_id, "c1");
  EXPECT_EQ(impl.tracks[0].snap_shot, "snap");
  EXPECT_EQ(impl.tracks[0].language, "");
  EXPECT_EQ(impl.tracks[1].language, "English");
  EXPECT_EQ(impl.tracks[2].id, "");
}

TEST(LoadFromQPX, MatchesUnitsToGroupsByteForByte) {
  struct Case {
    const char* name;
    std::string units;
    std::string groups;
    std::vector<unsigned long> types;
  };
  // This unit also shows how little a song needs: Tempo and Beat may be empty and Parameter may be
  // absent, but the elements themselves must be there, as RefusesCorruptDocuments shows.
  const std::string no_group_unit =
      "<Unit><Song><Tempo /><Beat /><Score>" + NOTE + "</Score></Song></Unit>";
  // A unit is not used up by its first match, so two groups can share it. A missing Id and a
  // missing Group match each other. An audio group that matches nothing still loads, unlike a song
  // group.
  const Case cases[] = {
      {"one unit for two song groups", SongUnit("s", "", NOTE), Group("s", "SingerSong") + Group("s", "SingerSong"),
       {1, 1}},
      {"a group without Id takes the unit without Group", SongUnit("s", "", NOTE) + no_group_unit,
       "<Group Category=\"SingerSong\" />", {1}},
      {"an audio group without units has no clips", SongUnit("s", "", NOTE), Group("A", "OuterAudio"), {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWSynthesisDataManager manager;
    ASSERT_EQ(Load(manager, Project(c.units, c.groups)), 0u);
    EXPECT_EQ(Types(manager), c.types);
    DWSingerData song;
    // The audio case has no song at index 0, so its type alone is checked.
    if (c.types[0] == 1) {
      ASSERT_EQ(manager.GetParameter(0, song), 0u);
      EXPECT_FALSE(Replay(song.GetScore()).empty());
    }
  }
}

// The loads share one manager, so their order matters. The second project passes an empty sound
// setting, and the volume of 0.5 from the first must survive it. A document without groups is
// valid and leaves zero tracks.
TEST(LoadFromQPX, ReloadingReplacesTracksButKeepsAnUngivenMasterVolume) {
  DWSynthesisDataManager manager;
  ASSERT_EQ(Load(manager, SmallProject()), 0u);
  ASSERT_EQ(manager.Size(), 2u);
  ASSERT_EQ(Load(manager, Project("", Group("n", "None"), "")), 0u);
  EXPECT_EQ(Types(manager), std::vector<unsigned long>{0});
  EXPECT_EQ(manager.GetMasterVolume(), 0.5);
  ASSERT_EQ(Load(manager, "<Scenario><Units /></Scenario>"), 0u);
  EXPECT_EQ(manager.Size(), 0u);
}

TEST(LoadFromQPX, ReadsTemplatesLikeProjects) {
  const std::string project = SmallProject();
  std::string definition = project;
  // The searched text must match what Project writes character for character; otherwise find
  // returns npos and replace throws std::out_of_range.
  definition.replace(definition.find("<Scenario Code=\"0\"><Sequence Id=\"\"><Scene Id=\"\">"),
                     std::string("<Scenario Code=\"0\"><Sequence Id=\"\"><Scene Id=\"\">").size(), "<Definition Id=\"\">");
  definition.replace(definition.find("</Scene></Sequence></Scenario>"),
                     std::string("</Scene></Sequence></Scenario>").size(), "</Definition>");
  DWSynthesisDataManager from_project;
  DWSynthesisDataManager from_definition;
  ASSERT_EQ(Load(from_project, project), 0u);
  ASSERT_EQ(Load(from_definition, definition), 0u);
  ASSERT_EQ(Types(from_definition), Types(from_project));
  DWSingerData a;
  DWSingerData b;
  from_project.GetParameter(0, a);
  from_definition.GetParameter(0, b);
  EXPECT_EQ(dwtest::Describe(a), dwtest::Describe(b));
  std::vector<_AudioData> clips;
  from_definition.GetParameter(1, clips);
  ASSERT_EQ(clips.size(), 2u);
  // 0 hours, 1 minute and 5.25 seconds make 60 + 5.25 = 65.25; the next clip's single hour makes
  // 3600.
  EXPECT_EQ(clips[0].start_time, 65.25);
  EXPECT_EQ(clips[1].start_time, 3600.0);
}

// The unit of "bad" has no Song, so the fourth group fails and the load stops there. The three
// tracks before it stay in the manager despite status 5, and the valid group after it is not read.
TEST(LoadFromQPX, AFailingGroupKeepsTheTracksBeforeIt) {
  DWSynthesisDataManager manager;
  const std::string text = Project(SongUnit("s", "", NOTE) + "<Unit Group=\"bad\" />",
                                   Group("s", "SingerSong") + Group("n", "") + Group("a", "OuterAudio") +
                                       Group("bad", "SingerSong") + Group("s", "SingerSong"));
  EXPECT_EQ(Load(manager, text), 5u);
  EXPECT_EQ(Types(manager), (std::vector<unsigned long>{1, 0, 3}));
}

TEST(LoadFromQPX, ReadsTheStandardStreamAndDecodedEntities) {
  DWSynthesisDataManager manager;
  std::istringstream in(Project(
      SongUnit("s", "", "<Note Clock=\"0\" Duration=\"3840\" PitchStep=\"0\" PitchOctave=\"5\" Lyric=\"a&amp;b\" />"),
      Group("s", "SingerSong", "Name=\"&quot;&#12354;&apos;\"")));
  ASSERT_EQ(manager.LoadFromQPX(in), 0u);
  _TrackInfomation info{};
  manager.GetTrackInfomation(0, info);
  // Character 12354 is U+3042, which takes the three bytes E3 81 82 in UTF-8.
  EXPECT_EQ(info.name, "\"\xE3\x81\x82'");
  DWSingerData song;
  manager.GetParameter(0, song);
  // Index 2 is the note, since the tempo and beat lines come first.
  EXPECT_EQ(Replay(song.GetScore())[2], "note 3840 \"a&b\" 60 tie0 slur0 syl0");
}

TEST(LoadFromQPX, EmptyVectorOrNullPointerLeaveTheTracksUntouched) {
  DWSynthesisDataManager manager;
  ASSERT_EQ(Load(manager, SmallProject()), 0u);
  EXPECT_EQ(manager.LoadFromQPX(std::vector<unsigned char>{}), 5u);
  EXPECT_EQ(manager.LoadFromQPX(nullptr, 10), 5u);
  EXPECT_EQ(manager.Size(), 2u);
  const unsigned char byte = '<';
  // The status is the same as for a null pointer, but a real pointer with length 0 does clear the
  // tracks. Callers cannot tell from the 5 whether the old tracks are still there.
  EXPECT_EQ(manager.LoadFromQPX(&byte, 0), 5u);
  EXPECT_EQ(manager.Size(), 0u);
}

TEST(LoadFromQPX, RefusesCorruptDocuments) {
  // 4194304 is 2^22. The final check of this test loads this lane with status 0, so a lane of that
  // length is acceptable by itself.
  const std::string lane = "<C0 Length=\"4194304\"><Data Repeat=\"4194304\">1</Data></C0>";
  std::string nine_lanes;
  // The lanes declare their length without any Data. Five of them, read for two groups, ask for 10
  // * 4194304 = 41943040 entries from a very short text.
  for (const char* tag : {"Timing", "LogF0", "C0", "VibAmp", "VibFrq"})
    nine_lanes += "<" + std::string(tag) + " Length=\"4194304\" />";
  std::string nested;
  // Start and end tags balance, so the document is well formed and its depth is the challenge: a
  // parser that recurses per level could run out of stack.
  for (int i = 0; i < 100000; ++i) nested += "<a>";
  for (int i = 0; i < 100000; ++i) nested += "</a>";
  struct Case {
    const char* name;
    std::string text;
  };
  // A missing Units element is an error for the three categories tried here, whereas a Units
  // element without a match is fine for audio.
  const Case cases[] = {
      {"not XML", "QPX"},
      {"truncated tag", SmallProject().substr(0, 200)},
      {"no Tempo", Project("<Unit Group=\"s\"><Beat /><Score /></Unit>", Group("s", "SingerSong"))},
      {"no Beat", Project("<Unit Group=\"s\"><Tempo /><Score /></Unit>", Group("s", "SingerSong"))},
      {"no Score", Project("<Unit Group=\"s\"><Tempo /><Beat /></Unit>", Group("s", "SingerSong"))},
      {"no matching song unit", Project(SongUnit("s", "", NOTE), Group("t", "SingerSong"))},
      {"song without Units", "<Scenario><Groups>" + Group("s", "SingerSong") + "</Groups></Scenario>"},
      {"audio without Units", "<Scenario><Groups>" + Group("a", "OuterAudio") + "</Groups></Scenario>"},
      {"text-vocal without Units", "<Scenario><Groups>" + Group("t", "TextVocal") + "</Groups></Scenario>"},
      {"a lane of 10^12 entries", Project(SongUnit("s", "", NOTE, "<C0 Length=\"1000000000000\" />"),
                                          Group("s", "SingerSong"))},
      {"2^22 entries in nine lanes", Project(SongUnit("s", "", NOTE, nine_lanes), Group("s", "SingerSong") +
                                                                                      Group("s", "SingerSong"))},
      {"100,000 nested elements", nested},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWSynthesisDataManager manager;
    EXPECT_EQ(Load(manager, c.text), 5u);
  }
  DWSynthesisDataManager manager;
  EXPECT_EQ(manager.LoadFromQPX(nullptr, 0), 5u);
  EXPECT_EQ(Load(manager, Project(SongUnit("s", "", NOTE, lane), Group("s", "SingerSong"))), 0u);
}

TEST(LoadFromQPX, EveryPrefixAndMutationGivesZeroOrFive) {
  // Meant for the sanitizer build, which reports any fault on the way.
  const std::string project = SmallProject();
  // The bound is inclusive, so the run goes from the empty text to the whole project.
  for (std::size_t length = 0; length <= project.size(); ++length) {
    DWSynthesisDataManager manager;
    const unsigned long status = Load(manager, project.substr(0, length));
    ASSERT_TRUE(status == 0 || status == 5) << length;
  }
  // The fixed seed makes the rounds repeatable. The C++ standard fixes the output of mt19937 but
  // not that of the distribution classes, so plain remainders keep the edits the same across
  // standard libraries.
  std::mt19937 random(20261217);
  const std::string alphabet = "<>/=\"'&;:-0123456789 \n.xaZ";
  for (int round = 0; round < 1000; ++round) {
    std::string text = project;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % text.size();
      const char c = alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0: text[at] = c; break;
        case 1: text.insert(at, 1, c); break;
        // Removes 1 to 8 characters; erase stops at the end of the text if fewer are left.
        default: text.erase(at, 1 + random() % 8);
      }
      // The next edit takes a remainder by text.size(), which must not be zero.
      if (text.empty()) text = "<";
    }
    DWSynthesisDataManager manager;
    const unsigned long status = Load(manager, text);
    ASSERT_TRUE(status == 0 || status == 5) << round << "\n" << text;
  }
}

TEST(TimeStringToSec, ReadsHoursMinutesAndSeconds) {
  // Each part counts once its colon is there: "12" gives 0, and "02:15" gives 2 * 3600 = 7200
  // because the 15 has no colon after it. Leading blanks and trailing letters are tolerated, so "
  // 1: 2: 3x" is 3600 + 120 + 3 = 3723.
  const std::pair<std::string, double> cases[] = {
      {"", 0.0},          {"12", 0.0},           {"02:15", 7200.0},  {"01:30", 3600.0},
      {"00:01:5.25", 65.25}, {"02:01:5.5", 7265.5}, {" 1: 2: 3x", 3723.0}, {"00:00:", 0.0},
      {"x:00", 0.0},      {"x:00:00", 0.0},      {"::", 0.0},        {"00:00:00", 0.0},
  };
  for (const auto& [text, seconds] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(detail::TimeStringToSec(text), seconds);
  }
}

// Needs the xmllint tool on the machine. Besides the encoding, --format changes the white space
// between elements, which must not affect the tracks.
TEST(LoadFromQPX, ReadsADocumentReencodedByXmllint) {
  dwtest::TempDir dir;
  const std::string project =
      Project(SongUnit("s", "", "<Note Clock=\"0\" Duration=\"3840\" PitchStep=\"0\" PitchOctave=\"5\" "
                                "Lyric=\"&amp;&quot;&#12354;\" />"),
              Group("s", "SingerSong", "Name=\"a&amp;b\"") + Group("a", "OuterAudio")) ;
  std::string with_clip = project;
  with_clip.insert(with_clip.find("</Units>"), AudioUnit("a", "00:00:2.5", "/clip.wav"));
  const std::string input = dir.Write("in.qpx", with_clip);
  const std::string output = dir.File("out.qpx");
  dwtest::CommandOutput("xmllint --format --encode UTF-16 " + input + " > " + output);
  const std::string utf16 = dwtest::TempDir::ReadAll(output);
  // ASCII characters take two bytes in UTF-16, so the file has to grow; an empty output from a
  // failed command stops the test here.
  ASSERT_GT(utf16.size(), with_clip.size());
  // The bytes are the little-endian byte order mark and "<" as two bytes. The explicit length 4 is
  // needed because the string constructor would otherwise stop at the zero byte.
  ASSERT_EQ(utf16.substr(0, 4), std::string("\xFF\xFE<\0", 4));  // really UTF-16

  DWSynthesisDataManager manager;
  ASSERT_EQ(Load(manager, utf16), 0u);
  EXPECT_EQ(Types(manager), (std::vector<unsigned long>{1, 3}));
  _TrackInfomation info{};
  manager.GetTrackInfomation(0, info);
  EXPECT_EQ(info.name, "a&b");
  DWSingerData song;
  manager.GetParameter(0, song);
  EXPECT_EQ(Replay(song.GetScore())[2], "note 3840 \"&\"\xE3\x81\x82\" 60 tie0 slur0 syl0");
  std::vector<_AudioData> clips;
  manager.GetParameter(1, clips);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].start_time, 2.5);
  EXPECT_EQ(clips[0].file_path, "/clip.wav");
}

}  // namespace
}  // namespace dwsynthesisdata
