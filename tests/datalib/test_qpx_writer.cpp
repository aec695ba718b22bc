/*
 * Builds projects in memory, saves them with SaveToQPX or SaveToQPXT, and compares the result as
 * exact text, as parsed XML or as records loaded back. The Fill functions prepare a
 * DWSynthesisDataManagerImpl, WriteProject prints it through Checked, and helpers such as
 * NoteLines and Runs flatten the parsed tree into strings that compare in one go. Further tests
 * call the element builders in detail directly to pin run encoding and return codes. Throughout,
 * -2e10 stands for an unset value and -1e10 for an entry written as NoData. The fixtures are
 * shared, so changing a number in one moves the expectations of several tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "datalib/dw_qpx_reader_internal.h"
#include "datalib/dw_qpx_writer_internal.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "datalib/dw_synthesis_data_manager_internal.h"
#include "tests/datalib/datalib_fixtures.h"
#include "tests/datalib/qpx_fixtures.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsynthesisdata {
namespace {

using dwsinger2::XmlData;
using dwtest::Describe;
using dwtest::ParseXml;

// Every document a test writes goes through here, so that xmllint judges each one.
std::string Checked(const std::string& document) {
  dwtest::TempDir dir;
  const std::string path = dir.Write("written.qpx", document);
  // The shell prints accepted only when xmllint exits with zero, and 2>&1 brings its complaints
  // into the compared text, so a rejection shows its reason. The fatal ASSERT macros cannot be
  // used in a function that returns a string, so a rejected document is reported and still handed
  // back.
  EXPECT_EQ(dwtest::CommandOutput("xmllint --noout " + path + " 2>&1 && echo accepted"), "accepted\n") << document;
  return document;
}

std::string WriteProject(const DWSynthesisDataManagerImpl& impl) {
  std::ostringstream out;
  EXPECT_EQ(impl.SaveToQPX(out), 0u);
  return Checked(out.str());
}

// A small project: a song with tempo, beat, key, dynamics, two notes and one lane, and one audio clip.
void FillSmallProject(DWSynthesisDataManagerImpl& impl) {
  dwsinger2::DWScore score;
  score.AddTempoMark(120.0);
  score.AddBeatMark(3, 4);
  score.AddKeyMark(1, -2);
  score.AddSuddenDynamicsMark(6);
  score.AddRest(960);
  // A pitch is split by twelve into octave and step: 61 becomes PitchOctave 5 and PitchStep 1, and
  // 50 below becomes 4 and 2. The rest before this note gets no element of its own; it shows only
  // as Clock 960 here.
  score.AddNote(480, "la[l a]", 61, true, false, 0, 0, 1, false, 0);
  score.AddNote(480, "li", 50, false, false, 0, 0, 3, true, 0);
  DWSingerData song;
  song.SetScore(score);
  song.SetGlobalHuskyShift(0.25);
  // Curve 7 is written as the C0 lane. The entries cover a repeated value, an unset gap at index 2
  // and a NoData at index 3, which needs an explicit Index because the gap before it writes
  // nothing.
  song.SetParameters(7, {0.5, 0.5, -2e10, -1e10});
  impl.SetParameter(0, song);
  // The two flags are solo, then mute, so this track is written as IsSolo false and IsMuted true.
  // Track 1 gets no such call, which is why its expected group has an empty name and zero volume
  // and pan.
  impl.SetTrackInfomation(0, {"Vocal", 0.5, -0.25, false, true});
  // Ids are fixed by hand because a new track starts with a generated one that differs from track
  // to track, and the exact text comparison could not match that.
  impl.tracks[0].id = "song-id";
  impl.tracks[0].cast_id = "cast";
  impl.SetParameter(1, std::vector<_AudioData>{{3725.5, "/a.wav"}});
  impl.tracks[1].id = "audio-id";
  impl.master_volume = 0.75;
}

// Comparing the complete text pins attribute order, line breaks and number formats. Attributes are
// sorted by name; lane values, volumes and pans carry sixteen decimals, while tempo and the Husky
// attribute carry six. Rhythm is 4/4 although the song itself is in 3/4, and the song unit starts
// at 00:00:00, whereas SecToTimeString gives 00:00:0 for zero.
TEST(SaveToQPX, PrintsTheWholeProject) {
  DWSynthesisDataManagerImpl impl;
  FillSmallProject(impl);
  EXPECT_EQ(WriteProject(impl),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<Scenario Code=\"7A3F0C5E91B24D68A0E3C7F1596B2D84\">\n"
            "<Sequence Id=\"\">\n"
            "<Scene Id=\"\">\n"
            "<Units>\n"
            "<Unit CastId=\"cast\" Category=\"SingerSong\" Group=\"song-id\" Language=\"Japanese\" "
            "StartTime=\"00:00:00\">\n"
            "<Song>\n"
            "<Tempo>\n"
            "<Sound Clock=\"0\" Tempo=\"120.000000\" />\n"
            "</Tempo>\n"
            "<Beat>\n"
            "<Time BeatType=\"4\" Beats=\"3\" Clock=\"0\" />\n"
            "</Beat>\n"
            "<Score Husky=\"0.250000\">\n"
            "<Key Clock=\"0\" Fifths=\"-2\" Mode=\"1\" />\n"
            "<Dynamics Clock=\"0\" Value=\"6\" />\n"
            "<Note Accent=\"true\" Clock=\"960\" Duration=\"480\" Lyric=\"la\" Phonetic=\"l a\" PitchOctave=\"5\" "
            "PitchStep=\"1\" Syllabic=\"1\" />\n"
            "<Note Breath=\"true\" Clock=\"1440\" Duration=\"480\" Lyric=\"li\" PitchOctave=\"4\" PitchStep=\"2\" "
            "Syllabic=\"3\" />\n"
            "</Score>\n"
            "<Parameter>\n"
            "<C0 Length=\"4\">\n"
            "<Data Repeat=\"2\">0.5000000000000000</Data>\n"
            "<NoData Index=\"3\" />\n"
            "</C0>\n"
            "</Parameter>\n"
            "</Song>\n"
            "</Unit>\n"
            "<Unit CastId=\"\" Category=\"OuterAudio\" FilePath=\"/a.wav\" Group=\"audio-id\" Language=\"Japanese\" "
            "StartTime=\"01:02:5.5\" />\n"
            "</Units>\n"
            "<Groups>\n"
            "<Group CastId=\"cast\" Category=\"SingerSong\" Id=\"song-id\" IsMuted=\"true\" IsSolo=\"false\" "
            "Language=\"Japanese\" Name=\"Vocal\" Pan=\"-0.2500000000000000\" Volume=\"0.5000000000000000\" />\n"
            "<Group CastId=\"\" Category=\"OuterAudio\" Id=\"audio-id\" IsMuted=\"false\" IsSolo=\"false\" "
            "Language=\"Japanese\" Name=\"\" Pan=\"0.0000000000000000\" Volume=\"0.0000000000000000\" />\n"
            "</Groups>\n"
            "<SoundSetting MasterVolume=\"0.7500000000000000\" Rhythm=\"4/4\" />\n"
            "</Scene>\n"
            "</Sequence>\n"
            "</Scenario>\n");
}

// Joins tag and Category with a colon. An element without a Category yields an empty right half,
// such as "Units:", and the template test relies on that.
std::vector<std::string> ChildTags(const XmlData& element) {
  std::vector<std::string> tags;
  for (const auto& child : element.GetChildren()) tags.push_back(child->GetTag() + ":" + child->GetAttribute("Category"));
  return tags;
}

// Throws on a miss, so an absent element ends the test with its name in the message instead of a
// null dereference. The reference points into the tree below root, which must stay alive for as
// long as the result is used.
const XmlData& Find(const XmlData& root, const std::string& name) {
  const XmlData* found = detail::FindXml(&root, name);
  if (found == nullptr) throw std::runtime_error("no " + name);
  return *found;
}

// [song, text-vocal, audio with two clips, none]
void FillMixedProject(DWSynthesisDataManagerImpl& impl) {
  // This has to come first: the lines below empty track 1 and turn it into a text track, so the
  // audio track made here must already exist.
  FillSmallProject(impl);
  impl.SetParameter(2, std::vector<_AudioData>{{1.0, "/b.wav"}, {2.0, "/c.wav"}});
  impl.tracks[1].DropContent();
  impl.tracks[1].type = PROJECT_TRACK_TEXT_VOCAL;
  impl.tracks[1].units.push_back({0.0, std::make_unique<DWTalkerData>()});
  // Setting only the track information at index 3 gives a track with no song, clips or talker
  // units. The template test uses it as its case with nothing to write.
  impl.SetTrackInfomation(3, {"none", 0, 0, false, false});
}

// Two of the four tracks are written. Units gets one entry per clip, so the audio track
// contributes two, while Groups gets one entry per written track.
TEST(SaveToQPX, WritesSongAndAudioTracksOnly) {
  DWSynthesisDataManagerImpl impl;
  FillMixedProject(impl);
  impl.tracks[2].snap_shot = "snap";
  const auto root = ParseXml(WriteProject(impl));
  EXPECT_EQ(ChildTags(Find(*root, "Units")),
            (std::vector<std::string>{"Unit:SingerSong", "Unit:OuterAudio", "Unit:OuterAudio"}));
  EXPECT_EQ(ChildTags(Find(*root, "Groups")), (std::vector<std::string>{"Group:SingerSong", "Group:OuterAudio"}));
  EXPECT_EQ(Find(*root, "Groups").GetChildren()[1]->GetAttribute("SnapShot"), "snap");
  // A track with no snapshot omits the attribute altogether. Counting the key is needed here,
  // because reading the value could not tell an absent attribute from an empty one.
  EXPECT_EQ(Find(*root, "Groups").GetChildren()[0]->GetAttributes().count("SnapShot"), 0u);
}

// A template puts the Units, Groups and SoundSetting of one track under a Definition root. Unlike
// the project form it accepts a text track, which gets a group of Category TextVocal but no unit.
TEST(SaveToQPXT, WritesOneTrackAsATemplate) {
  DWSynthesisDataManagerImpl impl;
  FillMixedProject(impl);
  struct Case {
    std::size_t index;
    std::vector<std::string> units;
    std::string category;
  };
  const Case cases[] = {
      {0, {"Unit:SingerSong"}, "SingerSong"},
      {1, {}, "TextVocal"},
      {2, {"Unit:OuterAudio", "Unit:OuterAudio"}, "OuterAudio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    std::ostringstream out;
    ASSERT_EQ(impl.SaveToQPXT(out, c.index), 0u);
    const auto root = ParseXml(Checked(out.str()));
    EXPECT_EQ(root->GetTag(), "Definition");
    EXPECT_EQ(ChildTags(*root), (std::vector<std::string>{"Units:", "Groups:", "SoundSetting:"}));
    EXPECT_EQ(ChildTags(Find(*root, "Units")), c.units);
    // Fatal on purpose: the next line indexes the first child, which must exist.
    ASSERT_EQ(Find(*root, "Groups").GetChildren().size(), 1u);
    EXPECT_EQ(Find(*root, "Groups").GetChildren()[0]->GetAttribute("Category"), c.category);
  }
  // Track 3 has nothing to write, and the two forms answer differently: the stream form returns 0
  // and prints nothing, while the byte form returns 1 and leaves its buffer alone. Index 4 lies
  // past the last track and gives 4 in both.
  std::ostringstream out;
  EXPECT_EQ(impl.SaveToQPXT(out, 3), 0u);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(impl.SaveToQPXT(out, 4), 4u);
  // The k is a marker. It must survive both refused calls and be gone after the successful one,
  // where the first 38 characters are exactly the XML declaration.
  std::vector<unsigned char> bytes{'k'};
  EXPECT_EQ(impl.SaveToQPXT(bytes, 3), 1u);
  EXPECT_EQ(impl.SaveToQPXT(bytes, 4), 4u);
  EXPECT_EQ(bytes, std::vector<unsigned char>{'k'});
  ASSERT_EQ(impl.SaveToQPXT(bytes, 0), 0u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()).substr(0, 38), "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
}

// Sections without entries are still written, as self-closing elements, and the sound setting
// appears with a master volume of zero.
TEST(SaveToQPX, AnEmptyProjectHasEmptySections) {
  DWSynthesisDataManagerImpl impl;
  const std::string text = WriteProject(impl);
  EXPECT_NE(text.find("<Units />\n<Groups />\n<SoundSetting MasterVolume=\"0.0000000000000000\" Rhythm=\"4/4\" />"),
            std::string::npos);
}

// The song unit written for a record, parsed back.
std::unique_ptr<XmlData> SongUnitOf(const DWSingerData& song) {
  // The tree returned starts at the document root, so callers descend with Find. A fresh manager
  // with one song keeps a single Score in the document, which makes that search unambiguous.
  DWSynthesisDataManagerImpl impl;
  impl.SetParameter(0, song);
  return ParseXml(WriteProject(impl));
}

std::vector<std::string> NoteLines(const dwsinger2::DWScore& score) {
  DWSingerData song;
  song.SetScore(score);
  const auto root = SongUnitOf(song);
  std::vector<std::string> lines;
  // Takes the children of Score whatever their tag, so a mark written between the notes would add
  // a line and fail the comparison.
  for (const auto& child : Find(*root, "Score").GetChildren()) {
    std::string line = child->GetTag();
    for (const auto& [name, value] : child->GetAttributes()) line += " " + name + "=" + value;
    lines.push_back(line);
  }
  return lines;
}

// A score may hold one long note as a chain of tied pieces, which the writer joins into one Note
// with the summed duration. In AddNote the sixth argument is the tie and the seventh the slur; 1
// starts and 2 stops. A tie of 0 inside an open chain continues it.
TEST(MakeSongUnitXml, MergesTiedChainsIntoOneNote) {
  struct Case {
    const char* name;
    std::function<void(dwsinger2::DWScore&)> fill;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"tied pair",
       [](dwsinger2::DWScore& s) {
         s.AddRest(480);
         s.AddNote(480, "la[l a]", 60, false, false, 1, 0, 0, false, 0);
         s.AddNote(480, "", 60, false, false, 2, 0, 0, false, 0);
       },
       {"Note Clock=480 Duration=960 Lyric=la Phonetic=l a PitchOctave=5 PitchStep=0"}},
      {"slur over a chain cancels, parts joined, last piece's flags",
       [](dwsinger2::DWScore& s) {
         // The durations add up to 480 + 240 + 240 = 960, the lyrics join to "ac" and the phonemes
         // to "a,b" with a comma. The accent of the first piece is dropped because flags come from
         // the last one. The gradual dynamics mark neither ends the chain nor gets an element.
         s.AddNote(480, "a[a]", 60, true, false, 1, 1, 1, false, 0);
         s.AddGradualDynamicsMark(0);
         s.AddNote(240, "[b]", 60, false, false, 0, 0, 2, false, 0);
         s.AddNote(240, "c", 60, false, true, 2, 2, 3, true, 0);
       },
       {"Note Breath=true Clock=0 Duration=960 Lyric=ac Phonetic=a,b PitchOctave=5 PitchStep=0 Staccato=true "
        "Syllabic=3"}},
      {"open slurs", [](dwsinger2::DWScore& s) {
         s.AddNote(480, "a", 60, false, false, 0, 1, 0, false, 0);
         s.AddNote(480, "b", 60, false, false, 0, 2, 0, false, 0);
       },
       {"Note Clock=0 Duration=480 Lyric=a PitchOctave=5 PitchStep=0 SlurStart=true",
        "Note Clock=480 Duration=480 Lyric=b PitchOctave=5 PitchStep=0 SlurStop=true"}},
      // Mended: a tie stop without its start is a note at its own clock.
      {"stop without start", [](dwsinger2::DWScore& s) {
         // The first chain closes at 960 and the rest moves the next note to 1440. No chain is
         // open there, so its tie stop simply begins a note.
         s.AddNote(480, "a", 60, false, false, 1, 0, 0, false, 0);
         s.AddNote(480, "", 60, false, false, 2, 0, 0, false, 0);
         s.AddRest(480);
         s.AddNote(480, "b", 60, false, false, 2, 0, 0, false, 0);
       },
       {"Note Clock=0 Duration=960 Lyric=a PitchOctave=5 PitchStep=0",
        "Note Clock=1440 Duration=480 Lyric=b PitchOctave=5 PitchStep=0"}},
      // Mended: a chain that never stops is written as far as it went.
      {"chains left open", [](dwsinger2::DWScore& s) {
         // The second tie start ends the chain of "a" at 480. The chain of "c" meets the end of
         // the score while still open and is written with 480 + 240 = 720 and the breath of its
         // last piece, without the accent of its first.
         s.AddNote(480, "a", 60, false, false, 1, 0, 0, false, 0);
         s.AddNote(480, "b", 60, false, false, 1, 0, 0, false, 0);
         s.AddNote(480, "", 60, false, false, 2, 0, 0, false, 0);
         s.AddNote(480, "c", 62, true, false, 1, 0, 0, false, 0);
         s.AddNote(240, "", 62, false, false, 0, 0, 0, true, 0);
       },
       {"Note Clock=0 Duration=480 Lyric=a PitchOctave=5 PitchStep=0",
        "Note Clock=480 Duration=960 Lyric=b PitchOctave=5 PitchStep=0",
        "Note Breath=true Clock=1440 Duration=720 Lyric=c PitchOctave=5 PitchStep=2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwsinger2::DWScore score;
    c.fill(score);
    EXPECT_EQ(NoteLines(score), c.expected);
  }
}

// Whole attribute maps are compared, so a surplus attribute fails as surely as a missing one. A
// vibrato amplitude of zero also writes Vibrato false, and a single interpolation ratio writes no
// Emotion at all. A log shift of ln 2 doubles the 440 reference to 880. The Alpha of 0.56 for a
// shift of 0.2 fits 0.55 + 0.05 * shift.
TEST(MakeSongUnitXml, WritesGlobalsOnlyWhenSet) {
  struct Case {
    const char* name;
    std::function<void(DWSingerData&)> fill;
    std::map<std::string, std::string> expected;
  };
  std::vector<double> eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back(i / 10.0);
  const Case cases[] = {
      {"nothing set", [](DWSingerData&) {}, {}},
      {"vibrato off", [](DWSingerData& d) { d.SetGlobalVibratoAmplitudeRatio(0.0); },
       {{"VibAmp", "0.000000"}, {"Vibrato", "false"}}},
      {"one ratio", [](DWSingerData& d) { d.SetGlobalInterpolationRatio({1.0}); }, {}},
      {"shifts", [](DWSingerData& d) {
         d.SetVocoderLogF0Shift(std::log(2.0));
         d.SetGlobalAlphaShift(0.2);
         d.SetGlobalPitchTune(-0.5);
         d.SetGlobalVibratoAmplitudeRatio(1.5);
         d.SetGlobalVibratoFrequencyRatio(0.75);
         d.SetGlobalInterpolationRatio({0.25, 0.75});
       },
       {{"PitchShift", "880.000000"}, {"Alpha", "0.560000"}, {"PitchTune", "-0.500000"}, {"VibAmp", "1.500000"},
        {"VibFrq", "0.750000"}, {"Emotion0", "0.250000"}, {"Emotion1", "0.750000"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWSingerData song;
    c.fill(song);
    // The temporary tree lives until this full expression ends, so its Score may be compared here
    // but not kept by reference for later lines.
    EXPECT_EQ(Find(*SongUnitOf(song), "Score").GetAttributes(), c.expected);
  }
  DWSingerData song;
  song.SetGlobalInterpolationRatio(eleven);
  DWSynthesisDataManagerImpl impl;
  impl.SetParameter(0, song);
  const std::string text = WriteProject(impl);
  // Names sort as text, which puts Emotion10 between Emotion1 and Emotion2. The number in the
  // name, not the position, tells which ratio it is.
  EXPECT_NE(text.find("Emotion1=\"0.100000\" Emotion10=\"1.000000\" Emotion2=\"0.200000\""), std::string::npos);
}

std::vector<std::string> Runs(const std::vector<double>& values) {
  XmlData lane("L", "");
  // A new lane is used per call, so the children listed below come from this one conversion.
  EXPECT_EQ(detail::MakeDataXmlFromParameters(&lane, values), 0u);
  std::vector<std::string> runs;
  for (const auto& child : lane.GetChildren()) {
    std::string run = child->GetTag();
    for (const auto& [name, value] : child->GetAttributes()) run += " " + name + "=" + value;
    runs.push_back(run + (child->GetText().empty() ? "" : " " + child->GetText()));
  }
  return runs;
}

// In the written example the first run starts at 0 and needs no Index. The unset entry at 2 writes
// nothing, so the value at 3 carries Index 3, and the two markers follow directly with only a
// Repeat. Trailing unset entries leave no trace among the children. NaN never equals itself, so
// two of them stay two elements.
TEST(MakeDataXmlFromParameters, WritesRunsOfEqualValues) {
  const double U = -2e10;
  const double N = -1e10;
  struct Case {
    const char* name;
    std::vector<double> values;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"written example", {0.5, 0.5, U, 0.5, N, N},
       {"Data Repeat=2 0.5000000000000000", "Data Index=3 0.5000000000000000", "NoData Repeat=2"}},
      {"leading gap", {U, U, 1.0, 2.0}, {"Data Index=2 1.0000000000000000", "Data 2.0000000000000000"}},
      {"only unset", {U, U, U}, {}},
      {"not a number never repeats", {NAN, NAN}, {"Data nan", "Data nan"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Runs(c.values), c.expected);
  }
  XmlData lane("L", "");
  // Code 5 answers an empty lane or a null element, and 4 answers a clip index the track does not
  // have. A null element takes precedence: with no clips either, MakeAudioUnitXml still returns 5.
  EXPECT_EQ(detail::MakeDataXmlFromParameters(&lane, {}), 5u);
  EXPECT_EQ(detail::MakeDataXmlFromParameters(nullptr, {1.0}), 5u);
  const DWSynthesisDataManagerImpl::_TrackData track;
  EXPECT_EQ(detail::MakeGroupXml(nullptr, track), 5u);
  EXPECT_EQ(detail::MakeSongUnitXml(nullptr, track), 5u);
  EXPECT_EQ(detail::MakeAudioUnitXml(nullptr, track, 0), 5u);
  EXPECT_EQ(detail::MakeAudioUnitXml(&lane, track, 0), 4u);
}

// The lane is written minus the global shift: 0.5 with a shift of 0.2 gives 0.3. The -1e10 marker
// is not shifted and stays a NoData. An unset shift must not be subtracted, so the second case
// keeps 0.5. A lane of nothing but unset entries still writes its Length.
TEST(MakeSongUnitXml, WritesTheAlphaLaneRelativeToTheShift) {
  struct Case {
    double shift;
    std::string expected;
  };
  const Case cases[] = {
      {0.2, "<Alpha Length=\"3\">\n<Data Repeat=\"2\">0.3000000000000000</Data>\n<NoData />\n</Alpha>"},
      {-2e10, "<Alpha Length=\"3\">\n<Data Repeat=\"2\">0.5000000000000000</Data>\n<NoData />\n</Alpha>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shift);
    DWSingerData song;
    song.SetGlobalAlphaShift(c.shift);
    song.SetParameters(6, {0.5, 0.5, -1e10});
    song.SetParameters(12, {-2e10, -2e10});
    DWSynthesisDataManagerImpl impl;
    impl.SetParameter(0, song);
    const std::string text = WriteProject(impl);
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    EXPECT_NE(text.find("<Husky Length=\"2\" />"), std::string::npos);
  }
}

// 3725.5 is 1 * 3600 + 2 * 60 + 5.5. Hours and minutes are padded to two digits, seconds are not,
// and hours may grow beyond two digits. NaN and negative input give zero, while infinity and 1e300
// end at the cap of 1000000000 seconds, which is 277777:46:40.
TEST(SecToTimeString, WritesWholeHoursAndMinutesThenSeconds) {
  const std::pair<double, std::string> cases[] = {
      {3725.5, "01:02:5.5"}, {3723.0, "01:02:3"},   {0.0, "00:00:0"},        {65.25, "00:01:5.25"},
      {NAN, "00:00:0"},      {-5.0, "00:00:0"},     {INFINITY, "277777:46:40"}, {1e300, "277777:46:40"},
      {360000.0, "100:00:0"},
  };
  for (const auto& [seconds, text] : cases) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(detail::SecToTimeString(seconds), text);
  }
}

// A project using every element the writer knows.
std::string FullProject() {
  // The first note runs from 960 to 2880 and crosses the dynamics and tempo marks at 1920. Reading
  // therefore splits it into tied pieces, and writing has to join them again. Its lyric holds the
  // characters that need escaping in an attribute.
  const std::string notes =
      "<Key Clock=\"0\" Mode=\"0\" Fifths=\"-3\" /><Key Clock=\"3840\" Mode=\"1\" Fifths=\"2\" />"
      "<Dynamics Clock=\"0\" Value=\"5\" /><Dynamics Clock=\"1920\" Value=\"8\" />"
      "<Note Clock=\"960\" Duration=\"1920\" PitchStep=\"4\" PitchOctave=\"5\" Lyric=\"a&amp;b &quot;c&quot; &lt;d&gt;\" "
      "Phonetic=\"a b\" SlurStart=\"true\" Accent=\"true\" Syllabic=\"1\" />"
      "<Note Clock=\"2880\" Duration=\"960\" PitchStep=\"11\" PitchOctave=\"3\" Lyric=\"ti\" Staccato=\"true\" "
      "Breath=\"true\" SlurStop=\"true\" Syllabic=\"3\" />"
      "<Note Clock=\"3840\" Duration=\"480\" PitchStep=\"0\" PitchOctave=\"6\" Lyric=\"\" Syllabic=\"2\" />";
  // Outside Alpha the lane values are exact in binary, so they survive printing and parsing
  // unchanged. With a shift of about 1.0 from the Alpha attribute 0.6, the two 0.1 entries are
  // clamped to 1.0 on reading, while -0.3 becomes about 0.7.
  const std::string lanes =
      "<Timing Length=\"5\"><Data>0.125</Data><Data Index=\"3\" Repeat=\"2\">0.25</Data></Timing>"
      "<LogF0 Length=\"4\"><NoData Repeat=\"2\" /><Data>5.5</Data></LogF0>"
      "<C0 Length=\"3\"><Data Index=\"1\" Repeat=\"2\">-0.75</Data></C0>"
      "<VibAmp Length=\"2\"><Data>1.5</Data><Data>2</Data></VibAmp>"
      "<VibFrq Length=\"1\"><Data>0.5</Data></VibFrq>"
      "<Alpha Length=\"5\"><Data Repeat=\"2\">0.1</Data><NoData /><Data Index=\"4\">-0.3</Data></Alpha>"
      "<Husky Length=\"4\"><Data Index=\"2\">0.0625</Data></Husky>";
  return dwtest::Project(
      dwtest::SongUnit("song", "Alpha=\"0.6\" Husky=\"0.5\" PitchTune=\"-0.25\" PitchShift=\"880\" VibAmp=\"0.5\" "
                               "VibFrq=\"1.25\" Emotion0=\"0.25\" Emotion1=\"0.5\" Emotion2=\"0.25\"",
                       notes, lanes,
                       "<Sound Clock=\"0\" Tempo=\"120\" /><Sound Clock=\"1920\" Tempo=\"90.5\" />",
                       "<Time Clock=\"0\" Beats=\"4\" BeatType=\"4\" /><Time Clock=\"3840\" Beats=\"6\" BeatType=\"8\" />") +
          "<Unit Group=\"audio\" StartTime=\"00:00:1.25\" FilePath=\"/a b.wav\" />"
          "<Unit Group=\"audio\" StartTime=\"01:02:3.5\" FilePath=\"/c&apos;d.wav\" />",
      dwtest::Group("song", "SingerSong",
                    "Name=\"Tom&apos;s &amp; song\" Volume=\"0.5\" Pan=\"-0.125\" IsSolo=\"true\" CastId=\"c1\" "
                    "Language=\"English\" SnapShot=\"s\"") +
          dwtest::Group("audio", "OuterAudio", "IsMuted=\"true\""),
      "<SoundSetting MasterVolume=\"0.875\" />");
}

// Everything of the loaded tracks as text, the Alpha lane kept apart to be compared to a tolerance.
std::vector<std::string> Snapshot(const DWSynthesisDataManagerImpl& impl, std::vector<double>* alpha) {
  std::vector<std::string> lines{"master " + std::to_string(impl.master_volume)};
  for (const auto& track : impl.tracks) {
    // The doubles pass through to_string, which keeps six decimals, so smaller differences do not
    // show in these lines.
    lines.push_back("track " + std::to_string(track.type) + " " + track.id + " " + track.name + " " +
                    std::to_string(track.volume) + " " + std::to_string(track.pan) + " " + std::to_string(track.solo) +
                    std::to_string(track.mute) + " " + track.cast_id + " " + track.language + " " + track.snap_shot);
    for (const auto& clip : track.clips) lines.push_back("clip " + std::to_string(clip.start_time) + " " + clip.file_path);
    if (!track.song) continue;
    for (const std::string& line : Describe(*track.song)) {
      if (line.rfind("curve 6 ", 0) != 0) lines.push_back(line);
    }
    // Replaces the contents of alpha, so with several songs the last one would remain. The project
    // used here has one.
    track.song->GetParameters(6, *alpha);
  }
  return lines;
}

// The first load gives the reference records, and what the writer prints from them must load into
// equal ones. The comparison is between records, since the written text need not look like the
// hand-made source.
TEST(QpxRoundTrip, ReadWriteReadGivesEqualRecords) {
  DWSynthesisDataManagerImpl first;
  ASSERT_EQ(first.LoadFromQPX(dwtest::Bytes(FullProject())), 0u);
  ASSERT_EQ(first.tracks.size(), 2u);
  std::vector<double> first_alpha;
  const std::vector<std::string> expected = Snapshot(first, &first_alpha);

  const std::string written = WriteProject(first);
  DWSynthesisDataManagerImpl second;
  ASSERT_EQ(second.LoadFromQPX(dwtest::Bytes(written)), 0u);
  std::vector<double> second_alpha;
  EXPECT_EQ(Snapshot(second, &second_alpha), expected);
  // Must stop the test on a mismatch, since the loop indexes both lanes by the size of the first.
  // The tolerance absorbs the rounding from subtracting the shift on writing and adding it back on
  // reading.
  ASSERT_EQ(second_alpha.size(), first_alpha.size());
  for (std::size_t i = 0; i < first_alpha.size(); ++i) EXPECT_NEAR(second_alpha[i], first_alpha[i], 1e-12) << i;

  // The special texts come back unchanged, and xmllint reads the same lyric.
  EXPECT_EQ(second.tracks[0].name, "Tom's & song");
  EXPECT_EQ(second.tracks[1].clips[1].file_path, "/c'd.wav");
  const std::vector<std::string> lines = Describe(*second.tracks[0].song);
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.find("\"a&b \"c\" <d>[a b]\"") != std::string::npos; }),
            lines.end());
  dwtest::TempDir dir;
  const std::string path = dir.Write("round.qpx", written);
  // string() takes the first Note in document order. A second parser decoding the lyric shows that
  // the escaping is valid XML and not merely something the project's own reader undoes.
  EXPECT_EQ(dwtest::CommandOutput("xmllint --xpath 'string(//Note/@Lyric)' " + path), "a&b \"c\" <d>\n");

  // Values exact in binary print the same again.
  EXPECT_EQ(WriteProject(second), written);
}

// A stream buffer that takes `limit` bytes and then refuses every further one.
class LimitedBuffer : public std::streambuf {
 public:
  explicit LimitedBuffer(std::size_t limit) : limit_(limit) {}
  std::string taken;

 protected:
  // No put area is ever set, so each character arrives here singly and the limit is exact. An eof
  // argument carries no character and is answered with success. Returning eof is the refusal, on
  // which the ostream marks itself bad.
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (taken.size() >= limit_) return traits_type::eof();
    taken += traits_type::to_char_type(c);
    return c;
  }

 private:
  std::size_t limit_;
};

// The limits fall before the first byte, inside the XML declaration and in the middle of the
// document. Both forms must return 2, and the project form must have delivered exactly the bytes
// accepted before the refusal.
TEST(SaveToQPX, ReportsAStreamThatFailsWhilePrinting) {
  DWSynthesisDataManagerImpl impl;
  FillSmallProject(impl);
  for (std::size_t limit : {0ul, 10ul, 500ul}) {
    SCOPED_TRACE(limit);
    LimitedBuffer buffer(limit);
    std::ostream out(&buffer);
    EXPECT_EQ(impl.SaveToQPX(out), 2u);
    EXPECT_EQ(buffer.taken.size(), limit);
    LimitedBuffer template_buffer(limit);
    std::ostream template_out(&template_buffer);
    EXPECT_EQ(impl.SaveToQPXT(template_out, 0), 2u);
  }
}

TEST(DWSynthesisDataManager, SavesThroughThePublicForms) {
  DWSynthesisDataManager manager;
  ASSERT_EQ(manager.LoadFromQPX(dwtest::Bytes(FullProject())), 0u);
  std::vector<unsigned char> project;
  std::vector<unsigned char> track;
  ASSERT_EQ(manager.SaveToQPX(project), 0u);
  ASSERT_EQ(manager.SaveToQPXT(track, 1), 0u);
  Checked(std::string(project.begin(), project.end()));
  const std::string text(track.begin(), track.end());
  Checked(text);
  EXPECT_NE(text.find("<Definition Id=\"\">"), std::string::npos);
  // This is the start of the second clip of track 1, so it shows that the index chose the audio
  // track and that its later clip was written too.
  EXPECT_NE(text.find("StartTime=\"01:02:3.5\""), std::string::npos);
}

}  // namespace
}  // namespace dwsynthesisdata
