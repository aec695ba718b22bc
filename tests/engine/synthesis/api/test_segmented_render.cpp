// Renders cut at the song's rests: where the cuts go, how the segments' outputs are joined and stopped, and, with the
// demo voices, that a cut render sounds as the whole render does and has no seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_worker_pool.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_analyzer.h"
#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_phrase_cache.h"
#include "engine/synthesis/api/dw_score.h"
#include "engine/synthesis/api/dw_segment_plan.h"
#include "engine/synthesis/api/dw_segmented_render.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_singer_internal.h"
#include "engine/synthesis/api/dw_singer_record.h"
#include "engine/synthesis/api/dw_synth_condition.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "engine/synthesis/dw_synthesis_notifier.h"
#include "tests/support/dw_fake_synthesizer.h"
#include "tests/support/dw_sound_difference.h"
#include "tests/support/dw_thread_count.h"

namespace dwsinger2 {
namespace {

constexpr unsigned long RATE = 48000;

std::uint64_t At(double seconds) { return static_cast<std::uint64_t>(seconds * RATE + 0.5); }

// Five state end times per phoneme for phonemes of the given lengths in seconds.
std::vector<double> Timing(const std::vector<double>& lengths) {
  std::vector<double> timing;
  double end = 0.0;
  for (double length : lengths) {
    for (int s = 1; s <= 5; ++s) timing.push_back(end + length * s / 5.0);
    end += length;
  }
  return timing;
}

TEST(SegmentPlanTest, RestsAreTheLongSilencesAndPausesOfTheTiming) {
  const std::vector<std::string> phonemes = {"sil", "l", "aa", "pau", "l", "aa", "pau", "l", "aa", "sil"};
  const std::vector<double> lengths = {1.0, 0.1, 2.0, 0.149, 0.1, 2.0, 0.6, 0.1, 2.0, 1.0};
  const std::vector<RestSpan> rests = FindRests(Timing(lengths), phonemes, RATE);
  ASSERT_EQ(rests.size(), 3u);
  EXPECT_EQ(rests[0].begin, 0u);
  EXPECT_EQ(rests[0].end, At(1.0));
  // The short pause at 3.1 s is no rest.
  EXPECT_EQ(rests[1].begin, At(5.349));
  EXPECT_EQ(rests[1].end, At(5.949));
  EXPECT_EQ(rests[2].begin, At(8.049));

  EXPECT_TRUE(FindRests(Timing(lengths), {"sil", "l"}, RATE).empty());
  EXPECT_TRUE(FindRests({}, phonemes, RATE).empty());
}

// A song of `phrases` phrases of 4.5 s sung and 0.5 s of rest after a rest of a second, as rests.
std::vector<RestSpan> PhraseRests(int phrases) {
  std::vector<RestSpan> rests = {{0, At(1.0)}};
  for (int p = 0; p < phrases; ++p) rests.push_back({At(1.0 + 5.0 * p + 4.5), At(1.0 + 5.0 * (p + 1))});
  return rests;
}

TEST(SegmentPlanTest, CutsFallInTheMiddleOfRestsIntoSegmentsLongEnough) {
  struct Case {
    const char* name;
    std::vector<RestSpan> rests;
    double begin;
    double end;  // negative: to the song's end
    double song_end;
    std::size_t sessions;
    std::size_t expected_cuts;
  };
  const Case cases[] = {
      {"one session renders whole", PhraseRests(12), 0, -1, 61, 1, 0},
      {"no rests", {}, 0, -1, 61, 3, 0},
      {"too short for two segments", PhraseRests(1), 0, -1, 6, 3, 0},
      {"three sessions, two segments each", PhraseRests(12), 0, -1, 61, 3, 5},
      {"two sessions", PhraseRests(12), 0, -1, 61, 2, 3},
      {"as far as the rests go", PhraseRests(3), 0, -1, 16, 3, 2},
      {"a range within the song", PhraseRests(12), 10.2, 40.0, 61, 3, 5},
      {"a rest too short for the pre-roll", {{At(10.0), At(10.09)}}, 0, -1, 20, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t end = c.end < 0 ? SegmentPlan::OPEN_END : At(c.end);
    const SegmentPlan plan = PlanSegments(c.rests, At(c.begin), end, At(c.song_end), RATE, c.sessions);
    EXPECT_EQ(plan.cuts.size(), c.expected_cuts);
    const std::uint64_t last = c.end < 0 ? At(c.song_end) : At(c.end);
    std::uint64_t previous = At(c.begin);
    for (std::uint64_t cut : plan.cuts) {
      EXPECT_GE(cut, previous + At(MIN_SEGMENT_SECONDS));
      const bool in_a_rest = std::any_of(c.rests.begin(), c.rests.end(), [&](const RestSpan& rest) {
        return cut >= rest.begin + plan.pre_roll && cut + plan.fade / 2 <= rest.end;
      });
      EXPECT_TRUE(in_a_rest) << cut;
      previous = cut;
    }
    if (!plan.cuts.empty()) {
      EXPECT_GE(last, plan.cuts.back() + At(MIN_SEGMENT_SECONDS));
    }
    EXPECT_EQ(plan.RenderBegin(0), At(c.begin));
    EXPECT_EQ(plan.RenderEnd(plan.Count() - 1), end);
  }
}

TEST(SegmentPlanTest, PhrasesAreCutAtEveryRestWhateverTheSessions) {
  const std::vector<RestSpan> rests = PhraseRests(12);
  const SegmentPlan phrases = PlanPhrases(rests, 0, SegmentPlan::OPEN_END, At(61), RATE);
  // The leading rest and each phrase's closing one; the last closes the song.
  ASSERT_EQ(phrases.cuts.size(), 13u);
  for (std::size_t k = 0; k < phrases.cuts.size(); ++k)
    EXPECT_EQ(phrases.cuts[k], rests[k].begin + (rests[k].end - rests[k].begin) / 2);
  for (std::size_t sessions : {2u, 3u, 8u}) {
    SCOPED_TRACE(sessions);
    // The segments are cut where phrases are.
    for (std::uint64_t cut : PlanSegments(rests, 0, SegmentPlan::OPEN_END, At(61), RATE, sessions).cuts)
      EXPECT_TRUE(std::binary_search(phrases.cuts.begin(), phrases.cuts.end(), cut)) << cut;
  }
  // A range keeps the cuts inside it.
  const SegmentPlan within = PlanPhrases(rests, At(10.2), At(40.0), At(61), RATE);
  EXPECT_EQ(within.cuts.front(), phrases.cuts[2]);
  EXPECT_EQ(within.cuts.back(), phrases.cuts[7]);
}

TEST(PhraseCacheTest, KeepsWithinItsBoundAndDropsTheLeastRecentlyUsedFirst) {
  // Room for three phrases of 100 samples under one-letter keys.
  PhraseCache cache(3 * (100 * sizeof(float) + 1));
  for (const char* key : {"a", "b", "c"}) cache.Store(key, std::vector<float>(100, 1.0f));
  ASSERT_NE(cache.Find("a"), nullptr);
  cache.Store("d", std::vector<float>(100, 2.0f));
  // "b" was used least recently.
  EXPECT_EQ(cache.Find("b"), nullptr);
  for (const char* key : {"a", "c", "d"}) EXPECT_NE(cache.Find(key), nullptr) << key;
  EXPECT_LE(cache.GetBytes(), cache.GetLimitBytes());
  // A phrase beyond the bound is rendered but not kept.
  cache.Store("e", std::vector<float>(1000, 3.0f));
  EXPECT_EQ(cache.Find("e"), nullptr);
  EXPECT_EQ(cache.GetRenderedCount(), 5u);
  EXPECT_EQ(cache.GetServedCount(), 4u);
  cache.Clear();
  EXPECT_EQ(cache.Find("a"), nullptr);
  EXPECT_EQ(cache.GetBytes(), 0u);
}

// The joined output of fake sessions that each render a known signal, as a notifier receives it.
class CollectingNotifier : public ISynthesisNotifier {
 public:
  void Begin(unsigned long) override {}
  unsigned long Synthesized(const std::vector<double>& block) override {
    samples.insert(samples.end(), block.begin(), block.end());
    ++blocks;
    return blocks == stop_after ? 0 : answer;
  }
  void End(const StatusCode&) override {}

  std::vector<double> samples;
  std::size_t blocks = 0;
  std::size_t stop_after = 0;  // 0: never
  unsigned long answer = 1000;
};

double Signal(std::uint64_t sample) { return 1000.0 * std::sin(0.001 * static_cast<double>(sample)); }

// Sessions that render Signal, each counted; one segment (by its begin) may fail, and each may wait for a stop.
struct FakeSessions {
  static constexpr std::uint64_t SONG_END = 48000 * 60;

  class Session : public ISegmentSession {
   public:
    explicit Session(FakeSessions& owner) : owner_(owner) {}
    unsigned long Render(std::uint64_t begin, std::uint64_t end, ISink& sink) override {
      ++owner_.rendering;
      owner_.most_at_once = std::max(owner_.most_at_once.load(), owner_.rendering.load());
      unsigned long status = 0;
      const std::uint64_t last = std::min(end, SONG_END);
      for (std::uint64_t at = begin; at < last;) {
        if (begin == owner_.failing_begin && at >= begin + 4096) {
          status = StatusCode::CODE_IO_ERROR;
          break;
        }
        std::vector<double> block;
        for (std::uint64_t i = at; i < std::min(last, at + 2048); ++i) block.push_back(Signal(i));
        at += block.size();
        if (!sink.Take(block)) {
          ++owner_.stopped;
          break;
        }
      }
      --owner_.rendering;
      return status;
    }

   private:
    FakeSessions& owner_;
  };

  SegmentSessionMaker Maker() {
    return [this](unsigned long&) -> std::unique_ptr<ISegmentSession> {
      ++made;
      return std::make_unique<Session>(*this);
    };
  }

  std::uint64_t failing_begin = SegmentPlan::OPEN_END;
  std::atomic<int> made{0};
  std::atomic<int> rendering{0};
  std::atomic<int> most_at_once{0};
  std::atomic<int> stopped{0};
};

SegmentPlan TwelvePhrases(std::size_t sessions) {
  return PlanSegments(PhraseRests(12), 0, SegmentPlan::OPEN_END, FakeSessions::SONG_END, RATE, sessions);
}

TEST(RenderSegmentsTest, TheJoinedOutputIsTheWholeSignalInPlayOrder) {
  for (std::size_t sessions : {2u, 3u, 5u}) {
    SCOPED_TRACE(sessions);
    const SegmentPlan plan = TwelvePhrases(sessions);
    ASSERT_GE(plan.cuts.size(), 2u);
    FakeSessions fake;
    CollectingNotifier out;
    EXPECT_EQ(RenderSegments(plan, fake.Maker(), sessions, out), 0u);
    ASSERT_EQ(out.samples.size(), FakeSessions::SONG_END);
    double largest = 0.0;
    for (std::size_t i = 0; i < out.samples.size(); ++i) largest = std::max(largest, std::abs(out.samples[i] - Signal(i)));
    EXPECT_LT(largest, 1e-9);
    EXPECT_LE(fake.made.load(), static_cast<int>(sessions));
    EXPECT_LE(fake.most_at_once.load(), static_cast<int>(sessions));
    // After the first block, each block is as long as the notifier answered.
    EXPECT_EQ(out.blocks, 1 + (FakeSessions::SONG_END - SEGMENT_FIRST_BLOCK + out.answer - 1) / out.answer);
  }
}

// Knows the segments given, as Signal rounded to floats, and takes the others as they are rendered.
class SignalStore : public ISegmentStore {
 public:
  SignalStore(const SegmentPlan& plan, std::vector<bool> known) : plan_(plan), known_(std::move(known)) {
    rendered.resize(plan.Count());
  }
  std::shared_ptr<const std::vector<float>> Known(std::size_t k, std::uint64_t& origin) override {
    if (!known_[k]) return nullptr;
    // From the cut's fade on, as a phrase is kept.
    origin = k == 0 ? plan_.begin : plan_.cuts[k - 1] - plan_.fade / 2;
    auto samples = std::make_shared<std::vector<float>>();
    for (std::uint64_t at = origin; at < std::min(plan_.RenderEnd(k), FakeSessions::SONG_END); ++at)
      samples->push_back(static_cast<float>(Signal(at)));
    return samples;
  }
  void Rendered(std::size_t k, const std::vector<double>& samples) override {
    const std::lock_guard lock(mutex_);
    rendered[k] = samples.size();
  }

  std::mutex mutex_;
  std::vector<std::size_t> rendered;  // guarded by mutex_

 private:
  const SegmentPlan& plan_;
  std::vector<bool> known_;
};

TEST(RenderSegmentsTest, SegmentsAStoreKnowsTakeNoSessionAndTheOthersAreHandedToIt) {
  const SegmentPlan plan = TwelvePhrases(3);
  ASSERT_GE(plan.Count(), 4u);
  std::vector<bool> known(plan.Count(), false);
  known[0] = known[2] = true;
  known.back() = true;
  FakeSessions fake;
  SignalStore store(plan, known);
  CollectingNotifier out;
  EXPECT_EQ(RenderSegments(plan, fake.Maker(), 3, out, nullptr, &store), 0u);
  // The output is Signal as floats hold it, whichever way each segment came.
  ASSERT_EQ(out.samples.size(), FakeSessions::SONG_END);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < out.samples.size(); ++i)
    differing += out.samples[i] != static_cast<double>(static_cast<float>(Signal(i)));
  EXPECT_EQ(differing, 0u);
  for (std::size_t k = 0; k < plan.Count(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(store.rendered[k], known[k] ? 0 : plan.RenderEnd(k) - plan.RenderBegin(k));
  }
  EXPECT_LE(fake.made.load(), static_cast<int>(plan.Count() - 3));
}

TEST(RenderSegmentsTest, ANotifierThatStopsEndsEverySegmentAndLeavesNoneRendering) {
  const SegmentPlan plan = TwelvePhrases(3);
  FakeSessions fake;
  CollectingNotifier out;
  out.stop_after = 3;
  EXPECT_EQ(RenderSegments(plan, fake.Maker(), 3, out), 0u);
  EXPECT_EQ(out.blocks, 3u);
  EXPECT_EQ(fake.rendering.load(), 0);
  EXPECT_GE(fake.stopped.load(), 1);
}

TEST(RenderSegmentsTest, AFailingSegmentFailsTheRender) {
  const SegmentPlan plan = TwelvePhrases(3);
  for (std::size_t k : {std::size_t{0}, plan.Count() / 2, plan.Count() - 1}) {
    SCOPED_TRACE(k);
    FakeSessions fake;
    fake.failing_begin = plan.RenderBegin(k);
    CollectingNotifier out;
    EXPECT_EQ(RenderSegments(plan, fake.Maker(), 3, out), static_cast<unsigned long>(StatusCode::CODE_IO_ERROR));
    EXPECT_LT(out.samples.size(), FakeSessions::SONG_END);
    EXPECT_EQ(fake.rendering.load(), 0);
  }
}

TEST(RenderSegmentsTest, ASessionThatCannotBeMadeFailsTheRender) {
  const SegmentPlan plan = TwelvePhrases(3);
  CollectingNotifier out;
  const SegmentSessionMaker refuse = [](unsigned long& status) -> std::unique_ptr<ISegmentSession> {
    status = StatusCode::CODE_MEMORY_ALLOCATION_ERROR;
    return nullptr;
  };
  EXPECT_EQ(RenderSegments(plan, refuse, 3, out), static_cast<unsigned long>(StatusCode::CODE_MEMORY_ALLOCATION_ERROR));
}

std::vector<std::string> Keys(const SingerRecord::Snapshot& snapshot) {
  std::vector<std::string> keys;
  for (const auto& change : snapshot.changes) keys.push_back(change->key);
  return keys;
}

TEST(SingerRecordTest, AFurtherSingerIsSetUpWithTheLastOfEachChangeInTheirOrder) {
  dwtest::FakeSynthesizerCreator creator;
  DWSinger singer;
  ASSERT_EQ(DWSingerInternals::Initialize(singer, creator, false), 0u);
  ASSERT_EQ(singer.SetGlobalLogF0Shift(0.1), 0u);
  ASSERT_EQ(singer.SetGlobalAlphaShift(0.2), 0u);
  ASSERT_EQ(singer.SetGlobalLogF0Shift(0.3), 0u);
  ASSERT_EQ(singer.SetGlobalTimingTune(0.4), 0u);
  // A refused change is not kept.
  ASSERT_NE(singer.SetParameters(999, {1.0}), 0u);
  const SingerRecord::Snapshot snapshot = DWSingerInternals::Record(singer)->Take();
  EXPECT_EQ(snapshot.creator, &creator);
  EXPECT_EQ(Keys(snapshot), (std::vector<std::string>{"alpha", "log f0", "timing tune"}));

  const std::unique_ptr<DWSinger> further = DWSingerInternals::MakeSegmentSinger();
  EXPECT_EQ(DWSingerInternals::Record(*further), nullptr);
  const std::size_t made = creator.Creations();
  ASSERT_EQ(SingerRecord::SetUp(*further, snapshot), 0u);
  // The further singer builds its own synthesizer from the voice: one render state, since it never plays in real
  // time and so never needs the second one.
  EXPECT_EQ(creator.Creations() - made, 1u);
  EXPECT_DOUBLE_EQ(further->GetGlobalLogF0Shift(), 0.3);
  EXPECT_DOUBLE_EQ(further->GetGlobalAlphaShift(), 0.2);
  EXPECT_DOUBLE_EQ(further->GetGlobalTimingTune(), 0.4);

  ASSERT_EQ(singer.Finalize(), 0u);
  const SingerRecord::Snapshot finalized = DWSingerInternals::Record(singer)->Take();
  EXPECT_EQ(finalized.creator, nullptr);
  EXPECT_TRUE(finalized.changes.empty());
  EXPECT_EQ(SingerRecord::SetUp(*further, finalized), static_cast<unsigned long>(StatusCode::CODE_LOGIC_ERROR));
}

#if defined(DW_SINGING_HMM_VOICE) && defined(DW_SINGING_NEURAL_VOICE) && defined(DW_ENGLISH_DATA)

constexpr int TEMPO = 120;

// A song at 120 after a measure of rest: `phrases` two-measure phrases of a half note, two quarters and a half note,
// each closed by a half rest when `breathing`, else sung on without one; note `raised` (counted from 0) an octave up.
std::string PhrasedSong(int phrases, bool breathing, int raised = -1) {
  const char* const steps[] = {"C", "E", "G", "A", "F", "D", "B", "G"};
  const auto note = [&](int i, int quarters) {
    return std::string("<note><pitch><step>") + steps[i % 8] + "</step><octave>" + (i == raised ? "5" : "4") +
           "</octave></pitch><duration>" +
           std::to_string(quarters) +
           "</duration><lyric><syllabic>single</syllabic><text xml:lang=\"en\">la[l,aa]</text></lyric></note>";
  };
  const auto rest = [](int quarters) {
    return "<note><rest/><duration>" + std::to_string(quarters) + "</duration></note>";
  };
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<score-partwise version=\"2.0\"><part-list><score-part id=\"P1\"><part-name>V</part-name></score-part>"
      "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4"
      "</beats><beat-type>4</beat-type></time></attributes><sound tempo=\"" +
      std::to_string(TEMPO) + "\"/>" + rest(4) + "</measure>";
  int measure = 1;
  for (int p = 0; p < phrases; ++p) {
    xml += "<measure number=\"" + std::to_string(++measure) + "\">" + note(4 * p, 2) + note(4 * p + 1, 1) +
           note(4 * p + 2, 1) + "</measure>";
    xml += "<measure number=\"" + std::to_string(++measure) + "\">" +
           (breathing ? note(4 * p + 3, 2) + rest(2) : note(4 * p + 3, 4)) + "</measure>";
  }
  return xml + "<measure number=\"" + std::to_string(++measure) + "\">" + rest(4) + "</measure></part></score-partwise>\n";
}

// The demo voices, loaded once for the suite.
class SegmentedSingingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    hmm_ = new DWVoiceSet;
    neural_ = new DWNeuralVoice;
    const std::string folder = std::filesystem::path(DW_SINGING_NEURAL_VOICE).parent_path().string();
    hmm_loaded_ = hmm_->Load({DW_SINGING_HMM_VOICE}) == 0;
    neural_loaded_ = neural_->Load(DW_SINGING_NEURAL_VOICE, {folder}) == 0;
  }
  static void TearDownTestSuite() {
    delete hmm_;
    delete neural_;
  }

  void SetUp() override {
    ASSERT_TRUE(hmm_loaded_);
    ASSERT_TRUE(neural_loaded_);
    if (WorkerPool::DefaultWorkerCount() < 2) GTEST_SKIP() << "a render is cut only with two processors or more";
  }

  struct Voice {
    const char* name;
    bool neural;
  };
  static constexpr Voice VOICES[] = {{"HMM", false}, {"neural", true}};

  // The song analysed as the wrapper analyses it.
  static void Analyse(const std::string& musicxml, DWAnalyzedScore& analyzed) {
    DWScore score;
    EXPECT_EQ(score.LoadFromMusicXML(reinterpret_cast<const unsigned char*>(musicxml.data()), musicxml.size()), 0u);
    DWAnalyzer analyzer;
    EXPECT_EQ(analyzer.Load("en_US", DW_ENGLISH_DATA, ""), 0u);
    EXPECT_EQ(analyzer.Analyze(score, analyzed), 0u);
  }

  // A singer of `voice` ready to sing the song at RATE; its score's phonemes in `phonemes`.
  static std::unique_ptr<DWSinger> Prepare(const Voice& voice, const std::string& musicxml,
                                           std::vector<std::string>* phonemes = nullptr) {
    auto singer = std::make_unique<DWSinger>();
    DWAnalyzedScore analyzed;
    Analyse(musicxml, analyzed);
    EXPECT_EQ(voice.neural ? singer->Initialize(*neural_, false) : singer->Initialize(*hmm_), 0u);
    EXPECT_EQ(singer->SetSamplingFrequency(RATE), 0u);
    EXPECT_EQ(singer->SetScore(analyzed), 0u);
    if (phonemes != nullptr) analyzed.GetPhonemeSequence(*phonemes, false);
    return singer;
  }

  // A blocking render into a buffer; inside an update of the singer it is rendered whole.
  static std::vector<double> Render(DWSinger& singer, bool whole, IDWNotifier* notifier = nullptr,
                                    unsigned long* status = nullptr, double begin = -1, double end = -1) {
    std::vector<double> samples;
    DWSynthCondition condition;
    condition.SetWaveformBuffer(samples);
    if (begin >= 0) condition.SetBeginTime(begin);
    if (end >= 0) condition.SetEndTime(end);
    if (notifier != nullptr) condition.SetNotifier(*notifier);
    if (whole) singer.BeginUpdate();
    const unsigned long result = singer.Synthesize(condition, false);
    if (whole) singer.EndUpdate();
    if (status != nullptr) *status = result;
    else EXPECT_EQ(result, 0u);
    return samples;
  }

  // Where the singer's render from `begin` to `end` seconds (negative: the whole song) is cut.
  static std::vector<std::uint64_t> Cuts(DWSinger& singer, const std::vector<std::string>& phonemes,
                                         double begin = -1, double end = -1) {
    std::vector<double> timing;
    EXPECT_EQ(singer.GetParameters(1, timing, -1e10, -1e10, true), 0u);
    if (timing.empty()) return {};
    return PlanSegments(FindRests(timing, phonemes, RATE), begin < 0 ? 0 : At(begin),
                        end < 0 ? SegmentPlan::OPEN_END : At(end), At(timing.back()), RATE,
                        WorkerPool::DefaultWorkerCount())
        .cuts;
  }

  // The phrases of the singer's whole song at RATE.
  static SegmentPlan Phrases(DWSinger& singer, const std::vector<std::string>& phonemes) {
    std::vector<double> timing;
    EXPECT_EQ(singer.GetParameters(1, timing, -1e10, -1e10, true), 0u);
    if (timing.empty()) return {};
    return PlanPhrases(FindRests(timing, phonemes, RATE), 0, SegmentPlan::OPEN_END, At(timing.back()), RATE);
  }

  static DWVoiceSet* hmm_;
  static DWNeuralVoice* neural_;
  static bool hmm_loaded_;
  static bool neural_loaded_;
};

DWVoiceSet* SegmentedSingingTest::hmm_ = nullptr;
DWNeuralVoice* SegmentedSingingTest::neural_ = nullptr;
bool SegmentedSingingTest::hmm_loaded_ = false;
bool SegmentedSingingTest::neural_loaded_ = false;

// The largest step between neighbouring samples, and the energy above 16 kHz (a first difference taken four times,
// which passes little below it), from `begin` to `end`.
struct Roughness {
  double step = 0.0;
  double high = 0.0;
};
Roughness RoughnessOf(const std::vector<double>& x, std::uint64_t begin, std::uint64_t end) {
  Roughness r;
  for (std::uint64_t n = std::max<std::uint64_t>(begin, 4); n < std::min<std::uint64_t>(end, x.size()); ++n) {
    r.step = std::max(r.step, std::abs(x[n] - x[n - 1]));
    const double d4 = x[n] - 4 * x[n - 1] + 6 * x[n - 2] - 4 * x[n - 3] + x[n - 4];
    r.high += d4 * d4;
  }
  return r;
}

// How F0 changed over the frames voiced in both: the median change and the share of frames that moved more than
// 50 cents.
struct F0Change {
  double median_cents = 0.0;
  double share_beyond_50_cents = 0.0;
};
F0Change ChangeOfF0(const std::vector<double>& f0, const std::vector<double>& reference) {
  std::vector<double> cents;
  for (std::size_t i = 0; i < std::min(f0.size(), reference.size()); ++i) {
    if (f0[i] > 0 && reference[i] > 0) cents.push_back(std::abs(1200.0 * std::log2(f0[i] / reference[i])));
  }
  F0Change change;
  if (cents.empty()) return change;
  std::sort(cents.begin(), cents.end());
  change.median_cents = cents[cents.size() / 2];
  change.share_beyond_50_cents =
      static_cast<double>(cents.end() - std::upper_bound(cents.begin(), cents.end(), 50.0)) / cents.size();
  return change;
}

TEST_F(SegmentedSingingTest, ACutRenderSoundsAsTheWholeRenderAndHasNoSeam) {
  // The segments start their excitation over from their pre-roll, so the waveforms part where the voice sings; the
  // sound does not. With the singer's settings changed, the segments' singers must sing them too: a semitone missed
  // moves F0 by 100 cents.
  struct Case {
    const char* name;
    double log_f0_shift;
    double alpha_shift;
    double begin;  // seconds; negative: the whole song
    double end;
  };
  const Case cases[] = {{"as analysed", 0.0, 0.0, -1, -1},
                        {"a semitone up, a brighter timbre", std::log(2.0) / 12.0, 0.05, -1, -1},
                        {"a range within the song", 0.0, 0.0, 3.0, 27.0}};
  for (const Voice& voice : VOICES) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(voice.name) + ", " + c.name);
      std::vector<std::string> phonemes;
      const std::unique_ptr<DWSinger> singer = Prepare(voice, PhrasedSong(8, true), &phonemes);
      ASSERT_EQ(singer->SetGlobalLogF0Shift(c.log_f0_shift), 0u);
      ASSERT_EQ(singer->SetGlobalAlphaShift(c.alpha_shift), 0u);
      const std::vector<std::uint64_t> cuts = Cuts(*singer, phonemes, c.begin, c.end);
      ASSERT_GE(cuts.size(), 2u);
      const std::vector<double> whole = Render(*singer, true, nullptr, nullptr, c.begin, c.end);
      const std::vector<double> cut = Render(*singer, false, nullptr, nullptr, c.begin, c.end);
      const std::uint64_t first = c.begin < 0 ? 0 : At(c.begin);
      ASSERT_EQ(cut.size(), whole.size());
      // The waveforms part: the render was cut.
      EXPECT_NE(cut, whole);

      const dwtest::SoundFeatures cut_sound = dwtest::AnalyseSound(cut, RATE);
      const dwtest::SoundFeatures whole_sound = dwtest::AnalyseSound(whole, RATE);
      const dwtest::SoundDifference difference = dwtest::CompareSound(cut_sound, whole_sound);
      // Measured: 0.18 and 0.35 dB, 0.06 % and 0.4 % of the frames (HMM, neural).
      EXPECT_LE(difference.mean_distortion_db, 0.6);
      EXPECT_LE(difference.voicing_flips, 0.01);
      EXPECT_GT(difference.voiced, 0.3);
      // F0 where both are voiced: the pitch tracker's own slips aside (an octave in a frame now and then), the same
      // (measured: a median of 0 cents, at most 0.09 % of the frames beyond 50).
      const F0Change f0 = ChangeOfF0(cut_sound.f0, whole_sound.f0);
      EXPECT_LE(f0.median_cents, 3.0);
      EXPECT_LE(f0.share_beyond_50_cents, 0.005);
      // Around each cut, no step and no burst above 16 kHz beyond what the whole render has there (measured: the
      // same within 15 %).
      for (std::uint64_t at : cuts) {
        SCOPED_TRACE(static_cast<double>(at) / RATE);
        const Roughness seam = RoughnessOf(cut, at - first - At(0.020), at - first + At(0.020));
        const Roughness there = RoughnessOf(whole, at - first - At(0.020), at - first + At(0.020));
        EXPECT_LE(seam.step, 1.5 * there.step + 0.01);
        EXPECT_LE(seam.high, 1.5 * there.high + 0.01);
      }
    }
  }
}

TEST_F(SegmentedSingingTest, ASongWithoutRestsToCutRendersAsBefore) {
  struct Case {
    const char* name;
    std::string song;
  };
  const Case cases[] = {{"legato", PhrasedSong(8, false)}, {"too short to cut", PhrasedSong(1, true)}};
  for (const Voice& voice : VOICES) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(voice.name) + ", " + c.name);
      // A render goes on from the chain's state after the last one: each is the first of its singer.
      std::vector<std::string> phonemes;
      const std::unique_ptr<DWSinger> singer = Prepare(voice, c.song, &phonemes);
      EXPECT_TRUE(Cuts(*singer, phonemes).empty());
      const std::vector<double> whole = Render(*Prepare(voice, c.song), true);
      EXPECT_EQ(Render(*singer, false), whole);
    }
  }
}

// Stops the render after a few blocks.
class StoppingNotifier : public IDWNotifier {
 public:
  void Begin() override {}
  unsigned long Synthesized(const std::vector<double>& block) override {
    received += block.size();
    return ++blocks == 5 ? 0 : 4096;
  }
  void End(unsigned long status) override { ended = static_cast<long>(status); }

  std::size_t blocks = 0;
  std::size_t received = 0;
  long ended = -1;
};

TEST_F(SegmentedSingingTest, ANotifierThatStopsEndsTheCutRenderAndItsSingers) {
  for (const Voice& voice : VOICES) {
    SCOPED_TRACE(voice.name);
    const std::unique_ptr<DWSinger> singer = Prepare(voice, PhrasedSong(8, true));
    const std::size_t song = Render(*singer, false).size();
    const std::size_t threads = dwtest::CountProcessThreads();
    StoppingNotifier stopping;
    unsigned long status = 1;
    const std::vector<double> stopped = Render(*singer, false, &stopping, &status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(stopping.ended, 0);
    EXPECT_EQ(stopping.blocks, 5u);
    EXPECT_EQ(stopped.size(), stopping.received);
    EXPECT_LT(stopped.size(), song / 4);
    // The segments' singers and their threads are gone once the render returns.
    EXPECT_EQ(dwtest::CountProcessThreads(), threads);
    EXPECT_EQ(Render(*singer, false).size(), song);
  }
}

// Tells a future how an asynchronous render ended, and counts what it received.
class EndNotifier : public IDWNotifier {
 public:
  void Begin() override {}
  unsigned long Synthesized(const std::vector<double>& block) override {
    received += block.size();
    return 4096;
  }
  void End(unsigned long status) override { ended.set_value(status); }

  std::atomic<std::size_t> received{0};
  std::promise<unsigned long> ended;
};

TEST_F(SegmentedSingingTest, AnAsynchronousRenderIsCutAndEndedByTheCallsThatEndASynthesis) {
  struct Case {
    const char* name;
    std::function<unsigned long(DWSinger&)> call;  // null: none, the render runs to its end
  };
  const Case cases[] = {
      {"to its end", nullptr},
      {"Stop", [](DWSinger& singer) { return singer.Stop(); }},
      {"a change", [](DWSinger& singer) { return singer.SetGlobalC0Shift(0.1); }},
      {"a synthesis", [](DWSinger& singer) { return Render(singer, false).empty() ? 1ul : 0ul; }},
  };
  for (const Voice& voice : VOICES) {
    const std::unique_ptr<DWSinger> singer = Prepare(voice, PhrasedSong(8, true));
    const std::vector<double> cut = Render(*singer, false);
    const std::size_t threads = dwtest::CountProcessThreads();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(voice.name) + ", " + c.name);
      std::vector<double> samples;
      EndNotifier notifier;
      std::future<unsigned long> ended = notifier.ended.get_future();
      DWSynthCondition condition;
      condition.SetWaveformBuffer(samples);
      condition.SetNotifier(notifier);
      ASSERT_EQ(singer->Synthesize(condition, true), 0u);
      if (c.call) {
        EXPECT_EQ(c.call(*singer), 0u);
        // The call returns once the render has ended.
        EXPECT_EQ(ended.wait_for(std::chrono::seconds(0)), std::future_status::ready);
      }
      EXPECT_EQ(ended.get(), 0u);
      EXPECT_EQ(samples.size(), notifier.received.load());
      if (!c.call) {
        ASSERT_EQ(samples.size(), cut.size());
        const dwtest::SoundDifference difference =
            dwtest::CompareSound(dwtest::AnalyseSound(samples, RATE), dwtest::AnalyseSound(cut, RATE));
        EXPECT_LE(difference.mean_distortion_db, 0.6);
      }
      EXPECT_EQ(singer->Stop(), 0u);
      EXPECT_EQ(dwtest::CountProcessThreads(), threads);
    }
  }
}

// Phrases rendered and phrases served from the cache since the last look.
struct PhraseCounts {
  explicit PhraseCounts(const DWSinger& singer) : singer_(singer) { Take(); }
  void Take() {
    rendered = singer_.GetPhraseRenderCount() - rendered_total_;
    served = singer_.GetPhraseCacheHitCount() - served_total_;
    rendered_total_ += rendered;
    served_total_ += served;
  }
  std::uint64_t rendered = 0;
  std::uint64_t served = 0;

 private:
  const DWSinger& singer_;
  std::uint64_t rendered_total_ = 0;
  std::uint64_t served_total_ = 0;
};

TEST_F(SegmentedSingingTest, AnEditRendersAgainOnlyThePhrasesItChanged) {
  // Three minutes; the raised note is the second of the 23rd phrase, sung 47 s in.
  constexpr int PHRASES = 45;
  constexpr int RAISED = 4 * 22 + 1;
  constexpr double RAISED_AT = 2.0 + 4.0 * 22 + 1.0;
  const std::string song = PhrasedSong(PHRASES, true);
  const std::string edited_song = PhrasedSong(PHRASES, true, RAISED);
  DWAnalyzedScore analysed;
  DWAnalyzedScore edited;
  Analyse(song, analysed);
  Analyse(edited_song, edited);
  for (const Voice& voice : VOICES) {
    SCOPED_TRACE(voice.name);
    std::vector<std::string> phonemes;
    const std::unique_ptr<DWSinger> singer = Prepare(voice, song, &phonemes);
    const SegmentPlan phrases = Phrases(*singer, phonemes);
    ASSERT_GT(phrases.Count(), static_cast<std::size_t>(PHRASES));
    PhraseCounts counts(*singer);
    const std::vector<double> first = Render(*singer, false);
    counts.Take();
    EXPECT_EQ(counts.rendered, phrases.Count());
    EXPECT_EQ(counts.served, 0u);

    // The phrase that sings the raised note, and the samples of it and its neighbours.
    std::size_t j = 0;
    while (j + 1 < phrases.Count() && phrases.cuts[j] <= At(RAISED_AT)) ++j;
    ASSERT_GT(j, 0u);
    const std::uint64_t from = KeptBegin(phrases, j - 1);
    const std::uint64_t to = phrases.RenderEnd(j + 1);
    // An alpha curve drawn for a second around the note, one value per 5 ms frame as the wrapper sends it.
    std::vector<double> alpha(static_cast<std::size_t>(first.size() / (0.005 * RATE)), DW_DONT_OVERWRITE);
    std::fill(alpha.begin() + static_cast<std::ptrdiff_t>((RAISED_AT - 0.5) / 0.005),
              alpha.begin() + static_cast<std::ptrdiff_t>((RAISED_AT + 0.5) / 0.005), 0.2);
    // Each edit made through the calls the wrapper makes; those that undo one sing the first render again.
    struct Edit {
      const char* name;
      std::function<unsigned long(DWSinger&)> make;
      bool undoes;
    };
    const Edit edits[] = {
        {"the note raised", [&](DWSinger& s) { return s.SetScore(edited); }, false},
        {"the note back", [&](DWSinger& s) { return s.SetScore(analysed); }, true},
        {"a curve drawn on the note",
         [&](DWSinger& s) {
           DWSongUpdate update;
           update.SetParameters(6, alpha);
           return s.ApplyUpdate(update);
         },
         false},
        {"the curve cleared", [](DWSinger& s) { return s.UnsetParameters(6); }, true},
        // The settings hold whatever follows them: one given again after the score changes no phrase.
        {"the rate given again", [](DWSinger& s) { return s.SetSamplingFrequency(RATE); }, true},
    };
    for (const Edit& edit : edits) {
      SCOPED_TRACE(edit.name);
      ASSERT_EQ(edit.make(*singer), 0u);
      const std::vector<double> changed = Render(*singer, false);
      counts.Take();
      ASSERT_EQ(changed.size(), first.size());
      EXPECT_EQ(counts.rendered + counts.served, phrases.Count());
      if (edit.undoes) {
        // Every phrase from the cache: the first render again.
        EXPECT_EQ(counts.rendered, 0u);
        EXPECT_TRUE(changed == first);
        continue;
      }
      // The phrase that sings the note, and a neighbour only where a label or curve reaching into it changed.
      EXPECT_GE(counts.rendered, 1u);
      EXPECT_LE(counts.rendered, 2u);
      // Beyond them every sample is the first render's.
      EXPECT_TRUE(std::equal(first.begin(), first.begin() + from, changed.begin()));
      EXPECT_TRUE(std::equal(first.begin() + to, first.end(), changed.begin() + to));
      EXPECT_FALSE(std::equal(first.begin() + from, first.begin() + to, changed.begin() + from));
      if (&edit != &edits[0]) continue;
      // And the song sounds as the edited song sung afresh does, with no seam where the phrase sung again meets
      // the kept ones.
      const std::vector<double> fresh = Render(*Prepare(voice, edited_song), false);
      ASSERT_EQ(fresh.size(), changed.size());
      const dwtest::SoundFeatures changed_sound = dwtest::AnalyseSound(changed, RATE);
      const dwtest::SoundFeatures fresh_sound = dwtest::AnalyseSound(fresh, RATE);
      const dwtest::SoundDifference difference = dwtest::CompareSound(changed_sound, fresh_sound);
      // Measured: 0.11 and 0.23 dB, 0.04 % and 0.14 % of the frames (HMM, neural).
      EXPECT_LE(difference.mean_distortion_db, 0.6);
      EXPECT_LE(difference.voicing_flips, 0.01);
      const F0Change f0 = ChangeOfF0(changed_sound.f0, fresh_sound.f0);
      EXPECT_LE(f0.median_cents, 3.0);
      EXPECT_LE(f0.share_beyond_50_cents, 0.005);
      for (std::size_t cut : {j - 1, j}) {
        const std::uint64_t at = phrases.cuts[cut];
        SCOPED_TRACE(static_cast<double>(at) / RATE);
        const Roughness seam = RoughnessOf(changed, at - At(0.020), at + At(0.020));
        const Roughness there = RoughnessOf(fresh, at - At(0.020), at + At(0.020));
        EXPECT_LE(seam.step, 1.5 * there.step + 0.01);
        EXPECT_LE(seam.high, 1.5 * there.high + 0.01);
      }
    }

    // Changes every phrase hears render every phrase again.
    struct Change {
      const char* name;
      std::function<unsigned long(DWSinger&)> make;
    };
    const Change changes[] = {
        {"a global setting", [](DWSinger& s) { return s.SetGlobalLogF0Shift(std::log(2.0) / 12.0); }},
        {"the rate", [](DWSinger& s) { return s.SetSamplingFrequency(44100); }},
    };
    for (const Change& change : changes) {
      SCOPED_TRACE(change.name);
      ASSERT_EQ(change.make(*singer), 0u);
      EXPECT_FALSE(Render(*singer, false).empty());
      counts.Take();
      EXPECT_EQ(counts.served, 0u);
      EXPECT_GT(counts.rendered, static_cast<std::uint64_t>(PHRASES));
    }
  }
}

TEST_F(SegmentedSingingTest, AFileThatCannotBeWrittenFailsTheCutRender) {
  const std::unique_ptr<DWSinger> singer = Prepare(VOICES[0], PhrasedSong(8, true));
  DWSynthCondition condition;
  condition.SetSaveFilePath("/nonexistent-folder/song.wav", 0);
  EXPECT_NE(singer->Synthesize(condition, false), 0u);
}

#endif

}  // namespace
}  // namespace dwsinger2
