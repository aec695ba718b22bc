// Voices and dictionaries shared by the handles of one process: handles of the same files and content hold one
// read-only voice or dictionary set, freed with the last of them; other files or changed content give one of
// their own; singers on a shared demo voice sing what a singer alone sang.
#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/score/dw_analysis_language.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_analyzer.h"
#include "engine/synthesis/api/dw_analyzer_internal.h"
#include "engine/synthesis/api/dw_score.h"
#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_shared_voices_internal.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "tests/support/dw_english_data_writer.h"
#include "tests/support/dw_sung_song.h"
#include "tests/support/dw_temp_dir.h"
#include "tests/support/dw_test_voice_writer.h"

namespace dwsinger2 {
namespace {

using detail::SharedVoiceInternals;

// Gives the content of a voice file rather than a path. The tests write it to disk themselves, so
// they can put a voice with the same languages under two names, or replace the file under one
// name.
std::string NeuralTestVoice(const std::vector<AnalysisLanguage>& languages) {
  dwtest::TestVoiceWriter writer;
  writer.Languages(languages);
  return writer.File();
}

// The status of GetLanguages is dropped, so a handle without a voice shows up here as an empty
// list.
std::vector<unsigned long> Languages(const DWNeuralVoice& voice) {
  std::vector<unsigned long> languages;
  voice.GetLanguages(languages);
  return languages;
}

TEST(SharedVoicesTest, NeuralHandlesOfTheSameFilesShareOneVoiceUntilTheLastGoes) {
  dwtest::TempDir dir;
  const std::string english = dir.Write("english", NeuralTestVoice({AnalysisLanguage::ENGLISH}));
  const std::string copy = dir.Write("copy", NeuralTestVoice({AnalysisLanguage::ENGLISH}));
  // The count covers the whole process, so every later check is relative to this starting value
  // instead of assuming zero.
  const std::size_t held = SharedVoiceInternals::NeuralVoicesHeld();
  {
    DWNeuralVoice first, second, other;
    ASSERT_EQ(first.Load(english, {}), 0u);
    ASSERT_EQ(second.Load(english, {}), 0u);
    // The copy has the same languages but another path, which is enough to give it a voice of its
    // own.
    ASSERT_EQ(other.Load(copy, {}), 0u);
    EXPECT_EQ(SharedVoiceInternals::Voice(first), SharedVoiceInternals::Voice(second));
    EXPECT_NE(SharedVoiceInternals::Voice(first), SharedVoiceInternals::Voice(other));
    // Three handles make two voices: first and second count once together, other counts once.
    EXPECT_EQ(SharedVoiceInternals::NeuralVoicesHeld(), held + 2);

    // A cleared or refused handle lets go of the voice and leaves it whole for the others.
    first.Clear();
    // After first.Clear(), second is the last holder of the "english" voice. Its failed load drops
    // that voice too, so only the one held by other remains, which gives held + 1 below.
    EXPECT_EQ(second.Load(dir.File("missing"), {}), 2u);
    EXPECT_TRUE(Languages(second).empty());
    EXPECT_EQ(Languages(other), (std::vector<unsigned long>{2}));
    EXPECT_EQ(SharedVoiceInternals::NeuralVoicesHeld(), held + 1);

    // The same path with new content is a new voice; the one loaded before stays as it was.
    ASSERT_EQ(first.Load(copy, {}), 0u);
    // The file is rewritten while first and other still have the earlier content loaded. The load
    // by second must notice the change although the path is the same, and first must go on
    // reporting only language 2.
    dir.Write("copy", NeuralTestVoice({AnalysisLanguage::ENGLISH, AnalysisLanguage::KOREAN}));
    ASSERT_EQ(second.Load(copy, {}), 0u);
    EXPECT_NE(SharedVoiceInternals::Voice(first), SharedVoiceInternals::Voice(second));
    EXPECT_EQ(Languages(first), (std::vector<unsigned long>{2}));
    EXPECT_EQ(Languages(second), (std::vector<unsigned long>{2, 5}));
  }
  // Checked after the inner block, because it is the destructors of the handles that let go of the
  // last voices.
  EXPECT_EQ(SharedVoiceInternals::NeuralVoicesHeld(), held);
}

TEST(SharedVoicesTest, VoiceSetsOfTheSameFilesShareOneSetUntilTheLastGoes) {
  dwtest::TempDir dir;
  const std::string voice = dir.Write("voice", dwtest::TestVoiceWriter::HmmVoice());
  const std::size_t held = SharedVoiceInternals::VoiceSetsHeld();
  {
    DWVoiceSet first, second, pair;
    ASSERT_EQ(first.Load({voice}), 0u);
    ASSERT_EQ(second.Load({voice}), 0u);
    // Naming the file twice makes a different list from naming it once, so pair gets its own set
    // and the three handles hold two sets.
    ASSERT_EQ(pair.Load({voice, voice}), 0u);
    EXPECT_EQ(SharedVoiceInternals::Voice(first), SharedVoiceInternals::Voice(second));
    EXPECT_NE(SharedVoiceInternals::Voice(first), SharedVoiceInternals::Voice(pair));
    EXPECT_EQ(SharedVoiceInternals::VoiceSetsHeld(), held + 2);
  }
  EXPECT_EQ(SharedVoiceInternals::VoiceSetsHeld(), held);
}

TEST(SharedVoicesTest, HandlesLoadingOneVoiceAtOnceGetOneVoice) {
  dwtest::TempDir dir;
  const std::string path = dir.Write("voice", NeuralTestVoice({AnalysisLanguage::ENGLISH}));
  constexpr int USERS = 4;
  // Sized before any thread starts, so the elements never move and each thread works on its own
  // handle and its own status.
  std::vector<DWNeuralVoice> voices(USERS);
  // Starts at 9, a value other than the expected 0, so a load that stored no status would fail the
  // check.
  std::vector<unsigned long> statuses(USERS, 9);
  // Each thread counts down and then waits for the rest, so the loads start as close together as
  // possible instead of one after the other.
  std::latch start(USERS);
  std::vector<std::thread> users;
  for (int i = 0; i < USERS; ++i) {
    // The index is captured by value because the loop goes on changing it. The references stay
    // valid since all threads are joined before the locals go.
    users.emplace_back([&, i] {
      start.arrive_and_wait();
      statuses[static_cast<std::size_t>(i)] = voices[static_cast<std::size_t>(i)].Load(path, {});
    });
  }
  for (std::thread& user : users) user.join();
  for (int i = 0; i < USERS; ++i) {
    EXPECT_EQ(statuses[static_cast<std::size_t>(i)], 0u);
    EXPECT_EQ(SharedVoiceInternals::Voice(voices[static_cast<std::size_t>(i)]), SharedVoiceInternals::Voice(voices[0]));
  }
}

// The phonemes an analyser gives the lyric "what".
std::vector<std::string> Phonemes(const DWAnalyzer& analyzer) {
  // A failed analysis gives an empty list. Two failures would therefore compare equal, which is
  // why the test first checks that the list is not empty.
  DWScore score;
  score.AddTempoMark(120);
  score.AddBeatMark(4, 4);
  score.AddRest(1920);
  score.AddNote(960, "what", 60, false, false, 0, 0, 0, false, 0);
  DWAnalyzedScore analyzed;
  std::vector<std::string> phonemes;
  if (analyzer.Analyze(score, analyzed) == 0) analyzed.GetPhonemeSequence(phonemes, false);
  return phonemes;
}

TEST(SharedVoicesTest, AnalysersOfTheSameFolderShareItsDictionariesUntilTheLastGoes) {
  using detail::SharedAnalyzerInternals;
  dwtest::TempDir dir, changed;
  dwtest::WriteCompiledEnglishFolder(dir.Path().string());
  dwtest::WriteCompiledEnglishFolder(changed.Path().string());
  const std::string configuration = dir.Write("analysis.conf", "UNUSED_SETTING = 1\n");
  const std::size_t held = SharedAnalyzerInternals::AnalyzersHeld();
  {
    DWAnalyzer first, second, configured, other;
    ASSERT_EQ(first.Load("en_US", dir.Path().string(), ""), 0u);
    ASSERT_EQ(second.Load("en_US", dir.Path().string(), ""), 0u);
    ASSERT_EQ(configured.Load("en_US", dir.Path().string(), configuration), 0u);
    ASSERT_EQ(other.Load("en_US", changed.Path().string(), ""), 0u);
    EXPECT_EQ(SharedAnalyzerInternals::Dictionaries(first), SharedAnalyzerInternals::Dictionaries(second));
    EXPECT_NE(SharedAnalyzerInternals::Dictionaries(first), SharedAnalyzerInternals::Dictionaries(other));
    // Four handles make three analysers: first and second share one, configured has its own
    // because of its configuration file, and other has its own because of its folder.
    EXPECT_EQ(SharedAnalyzerInternals::AnalyzersHeld(), held + 3);
    EXPECT_FALSE(Phonemes(first).empty());
    EXPECT_EQ(Phonemes(second), Phonemes(first));

    // A folder whose files change is loaded anew; a cleared analyser lets go and leaves the others whole.
    dir.Write("en_US/extra.txt", "x");
    // One added file is enough to make the folder count as changed. Only second loads again, so
    // first keeps the dictionaries from before.
    ASSERT_EQ(second.Load("en_US", dir.Path().string(), ""), 0u);
    EXPECT_NE(SharedAnalyzerInternals::Dictionaries(first), SharedAnalyzerInternals::Dictionaries(second));
    // Taken before Clear, since first has nothing to analyse with afterwards.
    const std::vector<std::string> phonemes = Phonemes(first);
    first.Clear();
    EXPECT_EQ(Phonemes(second), phonemes);
    EXPECT_EQ(configured.Load("en_US", dir.File("missing"), ""), 5u);
    // Four analysers were held after second loaded anew. Clearing first and the failed load of
    // configured each release one, leaving those of second and other.
    EXPECT_EQ(SharedAnalyzerInternals::AnalyzersHeld(), held + 2);
  }
  EXPECT_EQ(SharedAnalyzerInternals::AnalyzersHeld(), held);
}

#if defined(DW_SINGING_HMM_VOICE) && defined(DW_SINGING_NEURAL_VOICE) && defined(DW_ENGLISH_DATA)

// A singer on its own voice handle singing the short song.
struct DemoTrack {
  // Members are destroyed in reverse order, so the singer goes before the voice handles it was
  // initialized with. Keep it declared last.
  DWVoiceSet hmm;
  DWNeuralVoice neural;
  DWSinger singer;

  std::vector<double> Sing(bool use_neural) {
    const std::string folder = std::filesystem::path(DW_SINGING_NEURAL_VOICE).parent_path().string();
    // A failed load is reported as status 2 and Initialize is skipped; otherwise the status of
    // Initialize is passed on.
    const dwtest::SingerSetup setup = [&](DWSinger& s) {
      if (use_neural) return neural.Load(DW_SINGING_NEURAL_VOICE, {folder}) != 0 ? 2ul : s.Initialize(neural, false);
      return hmm.Load({DW_SINGING_HMM_VOICE}) != 0 ? 2ul : s.Initialize(hmm);
    };
    dwtest::PrepareSong(singer, dwtest::ShortSong({{"la", "A", 0, 4, 440.0}, {"la", "C", 0, 5, 523.25}}),
                        DW_ENGLISH_DATA, setup);
    return dwtest::SingSong(singer);
  }
};

TEST(SharedVoicesTest, SingersOnASharedDemoVoiceSingWhatOneAloneSang) {
  for (const bool use_neural : {false, true}) {
    SCOPED_TRACE(use_neural ? "neural" : "HMM");
    std::vector<double> alone;
    {
      // The lone track ends with this block, so its handles are gone before the two singers below
      // load the voice.
      DemoTrack track;
      alone = track.Sing(use_neural);
    }
    // Without this check, runs that all sang nothing would compare equal and pass.
    ASSERT_FALSE(alone.empty());
    // Two singers load the voice and sing it at once.
    DemoTrack first, second;
    std::vector<double> other_sang;
    // An exception leaving a thread function would end the whole process. Caught here, it leaves
    // other_sang empty, and the comparison with alone then fails as an ordinary test failure.
    std::thread other([&] {
      try {
        other_sang = second.Sing(use_neural);
      } catch (const std::runtime_error&) {
      }
    });
    const std::vector<double> sang = first.Sing(use_neural);
    other.join();
    // The samples are compared exactly, with no tolerance, so any influence of one singer on the
    // other shows.
    EXPECT_EQ(sang, alone);
    EXPECT_EQ(other_sang, alone);
    if (use_neural) {
      // The tracks still hold their handles after singing, so this confirms that the two really
      // sang from one shared voice.
      EXPECT_EQ(SharedVoiceInternals::Voice(first.neural), SharedVoiceInternals::Voice(second.neural));
    } else {
      EXPECT_EQ(SharedVoiceInternals::Voice(first.hmm), SharedVoiceInternals::Voice(second.hmm));
    }
  }
}

#endif

}  // namespace
}  // namespace dwsinger2
