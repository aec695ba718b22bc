// The engine facade: singer parameter ids, synthesis requests, syllable separation and status numbers.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/score/dw_analysis_language.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_analyzer.h"
#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_score.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_singer_internal.h"
#include "engine/synthesis/api/dw_syllable_separator.h"
#include "engine/synthesis/api/dw_synth_condition.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_block_player.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_english_data_writer.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_synthesizer.h"
#include "tests/support/dw_temp_dir.h"
#include "tests/support/dw_test_voice_writer.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeSynthesizerSettings;

// Codes are made from raw bytes, so values no enumerator names also reach StatusCode and must
// still give a defined number.
TEST(EngineFacadeTest, StatusBytesOutsideTheCodesAreUnknownErrors) {
  struct Case {
    unsigned char byte;
    unsigned long number;
  };
  // 6 is the highest byte here that keeps its own number. 7, just past it, and 200, far past it,
  // both come out as 1.
  const Case cases[] = {{0, 0}, {5, 5}, {6, 6}, {7, 1}, {200, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(StatusCode(static_cast<StatusCode::Code>(c.byte)).ToNumber(), c.number);
  }
}

TEST(EngineFacadeTest, ConvertParameterTypeMapsEveryPublicId) {
  struct Case {
    unsigned long id;
    ParameterLevel level;
    int type;
  };
  // Short names keep the table below readable, one row per id: public id, level, number within
  // that level.
  const ParameterLevel P = ParameterLevel::PHONEME, S = ParameterLevel::STATE, F = ParameterLevel::FRAME,
                       N = ParameterLevel::NONE;
  // Type numbers repeat between levels: id 2 is state type 4 and id 7 is frame type 4, so level
  // and type only identify a parameter together. The numbers do not follow the ids either: id 14
  // goes back to frame type 1, and 102, 103, 104 give 12, 10, 11. The NONE rows sit on the edges
  // of the valid ranges, such as 15 after 14 and 8308 after 8307.
  const Case cases[] = {
      {0, P, 1},    {1, S, 2},    {2, S, 4},    {3, S, 5},    {4, S, 6},    {5, S, 7},    {6, F, 3},
      {7, F, 4},    {8, F, 5},    {9, F, 6},    {10, F, 7},   {11, F, 8},   {12, F, 13},  {13, F, 14},
      {14, F, 1},   {101, F, 9},  {102, F, 12}, {103, F, 10}, {104, F, 11}, {8301, F, 15}, {8302, F, 16},
      {8303, F, 17}, {8304, F, 18}, {8305, F, 19}, {8306, F, 20}, {8307, F, 21}, {15, N, 0},  {100, N, 0},
      {105, N, 0},  {8300, N, 0}, {8308, N, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const ParameterAddress address = ConvertParameterType(c.id);
    EXPECT_EQ(address.level, c.level);
    // The 0 in the NONE rows is only a filler. An unknown id promises nothing about its type, so
    // only its level is compared.
    if (c.level != N) {
      EXPECT_EQ(static_cast<int>(address.type), c.type);
    }
  }
}

// Records blocks and End of a synthesis; the test can wait for End.
class WaitingNotifier : public IDWNotifier {
 public:
  void Begin() override {}
  unsigned long Synthesized(const std::vector<double>& block) override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++blocks_;
    // Notifies on every block, because a waiter may want any count and checks for itself whether
    // it is reached.
    changed_.notify_all();
    return block.size();
  }
  void End(unsigned long status) override {
    std::lock_guard<std::mutex> lock(mutex_);
    end_ = static_cast<long>(status);
    changed_.notify_all();
  }
  // The count is tested under the lock before sleeping, so blocks that came before this call are
  // not missed and spurious wakeups do no harm. There is no timeout: a synthesis that delivers
  // fewer than `count` blocks hangs the test.
  void WaitForBlocks(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return blocks_ >= count; });
  }
  void WaitForEnd() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return end_ >= 0; });
  }
  // Gives -1 until End has been called, which lets a test tell a render still running from one
  // that ended with status 0.
  long EndStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return end_;
  }

 private:
  // Mutable so that the const EndStatus can lock it.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t blocks_ = 0;  // guarded by mutex_
  // Signed, unlike the status it stores, so that -1 can stand for "no End yet" next to the real
  // status 0.
  long end_ = -1;           // guarded by mutex_
};

// A singer initialized on a fake synthesizer that makes `frames` frames. Tests drive the singer
// and then read from the fake which calls reached it.
struct SingerOverFake {
  explicit SingerOverFake(std::size_t frames = 100) : creator(Settings(frames)) {
    // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
    // constructor. A failure here is reported but does not stop the test.
    EXPECT_EQ(DWSingerInternals::Initialize(singer, creator, false), 0u);
  }
  // Static because the constructor calls it while initializing `creator`, before the object is
  // complete.
  static FakeSynthesizerSettings Settings(std::size_t frames) {
    FakeSynthesizerSettings settings;
    settings.frames = frames;
    return settings;
  }
  // Looked up on each call, so it follows the synthesizer created last. It needs a creation to
  // have happened, which the constructor's Initialize sees to.
  dwtest::FakeSynthesizer& Fake() { return *creator.LastCreated(); }
  // Neither synthesizer the singer made (one it changes, one it plays) logs what it does.
  void KeepNoLog() {
    for (std::size_t back = 0; back < creator.Creations(); ++back) creator.Created(back)->KeepLog(false);
  }

  // Declared before `singer`, so that it is built first and destroyed last, and the singer never
  // outlives the creator it was initialized with.
  dwtest::FakeSynthesizerCreator creator;
  DWSinger singer;
};

TEST(DWSingerTest, UnknownIdsAreRefusedByAllParameterCalls) {
  SingerOverFake fixture;
  // Drops what initialization logged, so that the empty log at the end shows the refused ids never
  // got as far as the synthesizer.
  fixture.Fake().ClearCalls();
  // Each id lies right beside a valid range: 15 follows 14, 100 precedes 101, 105 follows 104 and
  // 8300 precedes 8301.
  for (unsigned long id : {15ul, 100ul, 105ul, 8300ul}) {
    SCOPED_TRACE(id);
    std::vector<double> values{42.0};
    // -1e10 for both times means no window, which a valid phoneme id accepts, so the 5 here comes
    // from the id alone.
    EXPECT_EQ(fixture.singer.GetParameters(id, values, -1e10, -1e10, false), 5u);
    EXPECT_EQ(values, std::vector<double>{42.0});
    EXPECT_EQ(fixture.singer.SetParameters(id, values), 5u);
    EXPECT_EQ(fixture.singer.UnsetParameters(id), 5u);
  }
  EXPECT_TRUE(fixture.Fake().Calls().empty());
}

TEST(DWSingerTest, PhonemeAndStateReadsNeedNoWindow) {
  // At 240 samples a frame, 100000 frames make 24 million samples, so the render is still going
  // while the refused reads are made.
  SingerOverFake fixture(100000);
  fixture.Fake().SetParameterValues({0.25, 0.75});
  WaitingNotifier notifier;
  DWSynthCondition condition;
  condition.SetNotifier(notifier);
  ASSERT_EQ(fixture.singer.Synthesize(condition, true), 0u);
  // Waits for the first block, so that the render is known to be under way before the reads that
  // must not stop it.
  notifier.WaitForBlocks(1);
  std::vector<double> values{42.0};
  // A refused window neither touches the vector nor stops the running render.
  EXPECT_EQ(fixture.singer.GetParameters(0, values, 0, 0, false), 5u);
  // Leaving out just one of the two times still counts as a window and is refused, like the 0 to 0
  // window above.
  EXPECT_EQ(fixture.singer.GetParameters(1, values, -1e10, 0, false), 5u);
  EXPECT_EQ(values, std::vector<double>{42.0});
  // End has not been called, so the refused reads left the render running.
  EXPECT_EQ(notifier.EndStatus(), -1);
  EXPECT_EQ(fixture.singer.Stop(), 0u);
  // Read straight after Stop without waiting: End must have arrived by the time Stop returns, and
  // a stopped render ends with 0, not an error.
  EXPECT_EQ(notifier.EndStatus(), 0);

  fixture.Fake().ClearCalls();
  EXPECT_EQ(fixture.singer.GetParameters(0, values, -1e10, -1e10, false), 0u);
  EXPECT_EQ(values, (std::vector<double>{0.25, 0.75}));
  EXPECT_EQ(fixture.singer.GetParameters(3, values, -1e10, -1e10, false), 0u);
  // Ids 0 and 3 arrive as phoneme type 1 and state type 5, the same pairs the id table at the top
  // of the file expects.
  EXPECT_EQ(fixture.Fake().Calls(), (std::vector<std::string>{"GetPhonemeParameters 1", "GetStateParameters 5"}));
}

TEST(DWSingerTest, TuneShiftAndPitchTuneAreOneSetting) {
  SingerOverFake fixture;
  fixture.Fake().ClearCalls();
  EXPECT_EQ(fixture.singer.SetGlobalTuneShift(0.5), 0u);
  // Each value is written under one name and read back under the other. 0.5 and 0.25 are exact in
  // binary, so comparing them with == is sound.
  EXPECT_EQ(fixture.singer.GetGlobalPitchTune(), 0.5);
  EXPECT_EQ(fixture.singer.SetGlobalPitchTune(0.25), 0u);
  EXPECT_EQ(fixture.singer.GetGlobalTuneShift(), 0.25);
  // Both names use the same number 14 and each read asks the synthesizer again, so the singer
  // holds no second copy that could drift.
  EXPECT_EQ(fixture.Fake().Calls(), (std::vector<std::string>{"SetGlobalChange 14 0.5", "GetGlobalChange 14",
                                                              "SetGlobalChange 14 0.25", "GetGlobalChange 14"}));
}

// The configuration's bytes in its stream form, so two configurations compare whole.
std::vector<unsigned char> Encoded(const Configuration& configuration) {
  MemoryStream stream;
  stream << configuration;
  return stream.GetBuffer();
}

TEST(DWSingerTest, TheVoiceIsAskedWithTheSingerDefaults) {
  for (bool given_excitation : {false, true}) {
    SCOPED_TRACE(given_excitation ? "given excitation" : "own excitation");
    // Built separately from the singer: the shared defaults, plus the one setting that given
    // excitation adds.
    Configuration expected;
    SetSingerConfiguration(expected);
    if (given_excitation) expected.Set("SYNTHESIZER_USE_GIVEN_EXCITATION", "on");
    dwtest::FakeSynthesizerCreator creator;
    DWSinger singer;
    ASSERT_EQ(DWSingerInternals::Initialize(singer, creator, given_excitation), 0u);
    // Comparing the whole encoding also catches a setting that was added, dropped or changed
    // without being named here.
    EXPECT_EQ(Encoded(creator.LastConfiguration()), Encoded(expected));
    EXPECT_EQ(creator.LastConfiguration().Get("SYNTHESIZER_USE_GIVEN_EXCITATION"), given_excitation ? "on" : "");
  }
}

TEST(DWSynthConditionTest, NewRequestRendersEverythingAtUnityGain) {
  SingerOverFake fixture(10);
  std::vector<double> buffer;
  DWSynthCondition condition;
  condition.SetWaveformBuffer(buffer);
  ASSERT_EQ(fixture.singer.Synthesize(condition, false), 0u);
  // 10 frames of 240 samples each.
  ASSERT_EQ(buffer.size(), 2400u);
  // The fake's sample i has the value i, so equality shows at once that nothing was skipped at the
  // start, reordered or scaled.
  for (std::size_t i = 0; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], static_cast<double>(i));
}

TEST(DWSynthConditionTest, NegativeBeginTimeIsRefusedAndTheOldOneKept) {
  SingerOverFake fixture(10);
  std::vector<double> buffer;
  DWSynthCondition condition;
  condition.SetWaveformBuffer(buffer);
  // 0.025 s is 1200 samples at the fake's 48000 Hz.
  condition.SetBeginTime(0.025);
  dwtest::ExpectThrowWithText<std::invalid_argument>([&] { condition.SetBeginTime(-0.1); },
                                                     "SynthesizerEntity::SetBeginTime() Given time has to be plus.");
  dwtest::ExpectThrowWithText<std::invalid_argument>([&] { condition.SetEndTime(-0.1); },
                                                     "SynthesizerEntity::SetEndTime() Given time has to be plus.");
  // Rendering shows what the refused calls left behind: the start is still at sample 1200, and the
  // render still runs to the end of the song, so the refused end time set no limit.
  ASSERT_EQ(fixture.singer.Synthesize(condition, false), 0u);
  ASSERT_EQ(buffer.size(), 2400u - 1200u);
  // The sample's value is its position in the song, so 1200 proves the beginning was cut and not
  // the end.
  EXPECT_EQ(buffer.front(), 1200.0);
  condition.UnsetBeginTime();
  // Emptied so that the size below counts the second render's samples only.
  buffer.clear();
  ASSERT_EQ(fixture.singer.Synthesize(condition, false), 0u);
  EXPECT_EQ(buffer.size(), 2400u);
}

// The hosts make a request per audio block and render it into a buffer they reserved: the chain's buffers are
// made when the output rate is set, so that no block allocates, not even the first one, at the voice's rate and
// resampled, for blocks up to the reserved size.
TEST(DWSynthConditionTest, BlockRequestsAllocateNothing) {
  // 0 stands for the voice's own rate, which is asked from the singer below.
  for (const unsigned long rate : {0ul, 48000ul}) {
    for (const std::size_t block : {64u, 256u, 4096u}) {
      SCOPED_TRACE(std::to_string(rate) + " Hz, blocks of " + std::to_string(block));
      SingerOverFake fixture(100000);
      // Log entries would allocate by themselves and be counted against the blocks.
      fixture.KeepNoLog();
      const unsigned long output = rate != 0 ? rate : fixture.singer.GetSamplingFrequency();
      // Called even when the rate stays the same, since this is the call that makes the chain's
      // buffers.
      ASSERT_EQ(fixture.singer.SetSamplingFrequency(output), 0u);
      dwtest::BlockPlayer player(fixture.singer, output, block);
      // Counting starts after the rate is set and the player is built, so their allocations are
      // left out and the first block's are not.
      dwtest::AllocationCounter counter;
      for (int i = 0; i < 100; ++i) ASSERT_EQ(player.Play(), 0u);
      EXPECT_EQ(counter.Calls(), 0u);
      // Guards against an empty success: blocks that rendered nothing would not allocate either.
      EXPECT_FALSE(player.Silent());
    }
  }
}

TEST(DWNeuralVoiceTest, LoadsTestVoicesAndRefusesMissingFiles) {
  dwtest::TempDir dir;
  dwtest::TestVoiceWriter writer;
  writer.Languages({AnalysisLanguage::ENGLISH, AnalysisLanguage::KOREAN});
  const std::string voice_path = dir.Write("voice", writer.File());
  const std::string vocoder_path =
      dir.Write("vocoder", dwtest::TestVoiceWriter::VocoderFile(3, dwtest::TestVoiceWriter::VocoderSection({})));
  const std::string missing = dir.File("missing");
  DWNeuralVoice voice;
  // Starts with a value the voice does not have, so the list read below must have been replaced,
  // not appended to.
  std::vector<unsigned long> languages{9};

  ASSERT_EQ(voice.Load(voice_path, {}), 0u);
  voice.GetLanguages(languages);
  EXPECT_EQ(languages, (std::vector<unsigned long>{2, 5}));
  // A failed load does not keep the voice loaded before it: the language list is empty afterwards.
  EXPECT_EQ(voice.Load(missing, {}), 2u);
  voice.GetLanguages(languages);
  EXPECT_TRUE(languages.empty());

  // The same handle loads again after a failure. The two calls below then leave out one file at a
  // time, so each is shown to be required.
  EXPECT_EQ(voice.Load(voice_path, vocoder_path, {}), 0u);
  EXPECT_EQ(voice.Load(voice_path, missing, {}), 2u);
  EXPECT_EQ(voice.Load(missing, vocoder_path, {}), 2u);
}

TEST(DWVoiceSetTest, LoadsTestVoicesAndRefusesMissingFiles) {
  dwtest::TempDir dir;
  const std::string voice_path = dir.Write("voice", dwtest::TestVoiceWriter::HmmVoice());
  DWVoiceSet voices;
  // The same file may appear twice in a set.
  EXPECT_EQ(voices.Load({voice_path, voice_path}), 0u);
  // One missing file refuses the whole set, even though the other loads. An empty list gets the
  // same status 2.
  EXPECT_EQ(voices.Load({voice_path, dir.File("missing")}), 2u);
  EXPECT_EQ(voices.Load({}), 2u);
}

// An English folder whose system dictionary splits two extra words by "SYLLABLE".
class SeparatorFolder {
 public:
  SeparatorFolder() {
    std::map<std::string, std::string> files = dwtest::SmallEnglishData();
    // Appended to the small dictionary, so its own words stay. The SYLLABLE numbers are letter
    // positions where a syllable ends, counted from the start of the word.
    files["/system.dict"] += "tempo [t,eh1,m|p,ow0] SYLLABLE=2|5\nabba [ae1|b,ah0] SYLLABLE=3|3\n";
    dwtest::WriteCompiledEnglishFolder(Root(), files);
  }
  std::string Root() const { return dir_.Path().string(); }

 private:
  dwtest::TempDir dir_;
};

TEST(DWSyllableSeparatorTest, LoadsOnlyEnglish) {
  SeparatorFolder folder;
  for (const char* language : {"e", "en", "en_US"}) {
    SCOPED_TRACE(language);
    DWSyllableSeparator separator;
    EXPECT_EQ(separator.Load(language, folder.Root(), ""), 0u);
  }
  DWSyllableSeparator separator;
  std::vector<std::string> syllables{"x"};
  // Status 6 is the answer while no language is loaded, and the caller's old list is emptied even
  // then.
  EXPECT_EQ(separator.Separate("tempo", syllables), 6u);
  EXPECT_TRUE(syllables.empty());
  ASSERT_EQ(separator.Load("en", folder.Root(), ""), 0u);
  // Another language is refused with 5 although the folder is good, and the English loaded before
  // is given up too, as the next call's 6 shows.
  EXPECT_EQ(separator.Load("ja", folder.Root(), ""), 5u);
  EXPECT_EQ(separator.Separate("tempo", syllables), 6u);
  // A missing folder gives 2, unlike the 5 for a wrong language, and leaves the separator unloaded
  // as well.
  EXPECT_EQ(separator.Load("en", folder.Root() + "/missing", ""), 2u);
  EXPECT_EQ(separator.Separate("tempo", syllables), 6u);
}

TEST(DWSyllableSeparatorTest, SeparatesAtTheDictionaryBoundaries) {
  SeparatorFolder folder;
  DWSyllableSeparator separator;
  ASSERT_EQ(separator.Load("en_US", folder.Root(), ""), 0u);
  struct Case {
    const char* word;
    std::vector<std::string> syllables;
  };
  // "tempo" with 2|5 is cut after letters 2 and 5: "te", "mpo", and nothing is left over. "abba"
  // with 3|3 is cut twice after letter 3: "abb", then an empty syllable, then the remaining "a".
  // Empty syllables in the middle are therefore kept. The empty word succeeds with no syllables.
  const Case cases[] = {
      {"tempo", {"te", "mpo"}},
      {"abba", {"abb", "", "a"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // The leftover "x" must vanish for each word, including the empty one.
    std::vector<std::string> syllables{"x"};
    EXPECT_EQ(separator.Separate(c.word, syllables), 0u);
    EXPECT_EQ(syllables, c.syllables);
  }
}

// Everyday song words typed over notes: one note per sung syllable. Words the shipped dictionary knows take
// their count from its vowels; made-up words never get a syllable without a vowel letter.
TEST(DWSyllableSeparatorTest, SplitsEverydaySongWordsIntoSungSyllables) {
#ifndef DW_ENGLISH_DATA_DIR
  GTEST_SKIP() << "the English data set was not built";
#else
  DWSyllableSeparator separator;
  ASSERT_EQ(separator.Load("en_US", DW_ENGLISH_DATA_DIR, ""), 0u);
  struct Case {
    const char* word;
    std::vector<std::string> syllables;
  };
  // Syllables keep the letters as typed, so "Love" stays capitalized. "brrr" has no vowel letter
  // and still comes back as one whole syllable, which is why it is listed here and not in the
  // looser check below.
  const Case cases[] = {
      // one syllable, silent e, -ed, consonant clusters
      {"love", {"love"}},
      {"night", {"night"}},
      {"heart", {"heart"}},
      {"time", {"time"}},
      {"dreams", {"dreams"}},
      {"walked", {"walked"}},
      {"strength", {"strength"}},
      {"Love", {"Love"}},
      {"smile", {"smile"}},
      {"through", {"through"}},
      {"changed", {"changed"}},
      // two and three syllables
      {"little", {"li", "ttle"}},
      {"wanted", {"wan", "ted"}},
      {"baby", {"ba", "by"}},
      {"beautiful", {"beau", "ti", "ful"}},
      {"together", {"to", "ge", "ther"}},
      // made-up words
      {"snarve", {"snarve"}},
      {"blorfed", {"blorfed"}},
      {"brrr", {"brrr"}},
      {"flimble", {"flim", "ble"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    std::vector<std::string> syllables;
    EXPECT_EQ(separator.Separate(c.word, syllables), 0u);
    EXPECT_EQ(syllables, c.syllables);
  }
  // Whatever the classifier makes of a made-up word, each syllable has a vowel letter and the word stays whole.
  for (const char* word : {"zibs", "grompetty", "strench", "moxed", "plinted", "shmarp", "glindest", "quorbly",
                           "sprengths", "tharked"}) {
    SCOPED_TRACE(word);
    std::vector<std::string> syllables;
    ASSERT_EQ(separator.Separate(word, syllables), 0u);
    std::string joined;
    for (const std::string& syllable : syllables) {
      // y counts as a vowel letter, so an ending such as the one of "quorbly" may be a syllable of
      // its own.
      EXPECT_NE(syllable.find_first_of("aeiouy"), std::string::npos) << syllable;
      joined += syllable;
    }
    // Joining the syllables must give the word back, so no letter is lost, doubled or moved at a
    // cut.
    EXPECT_EQ(joined, word);
  }
#endif
}

// One division per quarter at 120 quarters a minute, so a duration of 1 lasts 0.5 s: 2 s of rest,
// then "hel" and "lo" for 1 s each.
const char* const ENGLISH_SONG =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<score-partwise version=\"2.0\"><part-list><score-part id=\"P1\"><part-name>V</part-name></score-part>"
    "</part-list><part id=\"P1\">"
    "<measure number=\"1\"><attributes><divisions>1</divisions>"
    "<time><beats>4</beats><beat-type>4</beat-type></time></attributes><sound tempo=\"120\"/>"
    "<note><rest/><duration>4</duration></note></measure>"
    "<measure number=\"2\">"
    "<note><pitch><step>C</step><octave>4</octave></pitch><duration>2</duration>"
    "<lyric><syllabic>begin</syllabic><text xml:lang=\"en\">hel</text></lyric></note>"
    "<note><pitch><step>D</step><octave>4</octave></pitch><duration>2</duration>"
    "<lyric><syllabic>end</syllabic><text xml:lang=\"en\">lo</text></lyric></note>"
    "</measure></part></score-partwise>\n";

// Soxi's sample count of a WAV file.
std::string SoxiSamples(const std::string& path) {
  std::string field = dwtest::CommandOutput("soxi -V1 -s '" + path + "'");
  while (!field.empty() && field.back() == '\n') field.pop_back();
  return field;
}

// Sung at 44.1 kHz and written at 48 kHz: every sample up to the last phoneme's end reaches the file.
TEST(EngineFacadeTest, EnglishMusicXmlIsSungIntoAWav) {
  dwtest::TempDir dir;
  dwtest::WriteCompiledEnglishFolder(dir.Path().string());
  DWScore score;
  const std::string song = ENGLISH_SONG;
  ASSERT_EQ(score.LoadFromMusicXML(reinterpret_cast<const unsigned char*>(song.data()), song.size()), 0u);
  DWAnalyzer analyzer;
  ASSERT_EQ(analyzer.Load("en_US", dir.Path().string(), ""), 0u);
  DWAnalyzedScore analyzed;
  ASSERT_EQ(analyzer.Analyze(score, analyzed), 0u);
  std::vector<std::string> phonemes;
  analyzed.GetPhonemeSequence(phonemes, false);
  // Checked here because the last phoneme is later found at the count minus one.
  ASSERT_FALSE(phonemes.empty());

  // The fake sings as many frames as the label lasts: find them through a first synthesizer.
  const std::size_t period = 220;
  FakeSynthesizerSettings settings;
  settings.sampling_frequency = 44100;
  settings.frame_period = period;
  // This first run only supplies the label. Its own frame count does not matter, since nothing is
  // rendered with it.
  dwtest::FakeSynthesizerCreator probe(settings);
  DWSinger singer;
  ASSERT_EQ(DWSingerInternals::Initialize(singer, probe, false), 0u);
  ASSERT_EQ(singer.SetScore(analyzed), 0u);
  // A reference into the probe's synthesizer, so everything needed from it is read before the
  // singer is initialized again.
  const ILabelWithTime& label = probe.LastCreated()->GetLabel();
  ASSERT_EQ(label.GetNumPhonemes(), phonemes.size());
  const double end = label.GetEndTime(label.GetNumPhonemes() - 1);
  ASSERT_GT(end, 0.0);
  // Whole frames, rounded as the output path rounds the label's end.
  settings.frames = static_cast<std::size_t>(end * 44100 / period + 0.5);
  const std::uint64_t end_samples = settings.frames * period;
  // Rounded up, so a last partial output sample still counts: 802 frames are 176440 samples, which
  // become 192043.5 and so 192044 at 48 kHz. The product is about 8.5 billion there, beyond 32
  // bits, hence the 64-bit types.
  const std::uint64_t output_samples = (end_samples * 48000 + 44100 - 1) / 44100;

  dwtest::FakeSynthesizerCreator creator(settings);
  // The same singer is moved to a synthesizer with the matching frame count, and is then given its
  // rate and score for this run.
  ASSERT_EQ(DWSingerInternals::Initialize(singer, creator, false), 0u);
  ASSERT_EQ(singer.SetSamplingFrequency(48000), 0u);
  ASSERT_EQ(singer.SetScore(analyzed), 0u);
  const std::string path = (dir.Path() / "song.wav").string();
  DWSynthCondition condition;
  condition.SetSaveFilePath(path, 0);
  // Must return only when the render is complete, as the file is measured right after it.
  ASSERT_EQ(singer.Synthesize(condition, false), 0u);
  EXPECT_EQ(SoxiSamples(path), std::to_string(output_samples));
}

}  // namespace
}  // namespace dwsinger2
