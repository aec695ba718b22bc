// The demo voices playing the 30 s song block by block through the facade, the way the hosts' audio callbacks
// play it, at the pace of a 48 kHz device, from a cold start (the first play after a load): per-block cost beside
// the block's period (wall-clock and CPU time, faults and involuntary switches: BlockLog), the playing thread's
// allocations and blocking lock acquisitions per block (mean and most), and the blocks that came out silent where
// the song sings (silent_sung_blocks: less than a block or only zeros). With edits, another thread raises the
// sounding note a semitone through the facade's score change every half second of the song, once the note has
// settled on its pitch, as the editor does through the application's wrapper; the play is then DW_BENCH_PASSES
// passes (10 when unset), each from a cold start, and adds the figures of dw_edit_figures.h (lost_sung_blocks and
// lost_worst_pass, edit_heard_ms and edit_heard_max_ms); the other counters are over all passes.
// BM_FirstSoundInRealTime: how soon the first sung block comes after a cold Play, a seek and a note edit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/dw_block_figures.h"
#include "bench/dw_edit_figures.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_analyzer.h"
#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_score.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_block_player.h"
#include "tests/support/dw_lock_counter.h"
#include "tests/support/dw_sung_song.h"

namespace dwsinger2 {
namespace {

#if defined(DW_SINGING_HMM_VOICE) && defined(DW_SINGING_NEURAL_VOICE) && defined(DW_ENGLISH_DATA)

constexpr unsigned long RATE = 48000;
constexpr int BLOCKS = 2000;
// A block whose blocking render reaches this level (16-bit scale) sings.
constexpr double SUNG_RMS = 100.0;

using Clock = std::chrono::steady_clock;

double Rms(const double* samples, std::size_t count) {
  double sum = 0.0;
  for (std::size_t i = 0; i < count; ++i) sum += samples[i] * samples[i];
  return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

bool Analyze(const DWAnalyzer& analyzer, const std::string& musicxml, DWAnalyzedScore& analyzed) {
  DWScore score;
  return score.LoadFromMusicXML(reinterpret_cast<const unsigned char*>(musicxml.data()), musicxml.size()) == 0 &&
         analyzer.Analyze(score, analyzed) == 0;
}

// Changes a note every half second of the song while it plays: the player asks, this thread edits.
class Editor {
 public:
  Editor(DWSinger& singer, const DWAnalyzedScore& song, const DWAnalyzedScore& edited)
      : singer_(singer), scores_{&song, &edited}, thread_([this] { Run(); }) {}
  ~Editor() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    asked_.notify_one();
    thread_.join();
  }
  void Ask() {
    {
      std::lock_guard lock(mutex_);
      ++wanted_;
    }
    asked_.notify_one();
  }

 private:
  void Run() {
    for (int made = 0;;) {
      {
        std::unique_lock lock(mutex_);
        asked_.wait(lock, [&] { return done_ || wanted_ > made; });
        if (done_) return;
      }
      ++made;
      singer_.SetScore(*scores_[made % 2]);
    }
  }

  DWSinger& singer_;
  const DWAnalyzedScore* scores_[2];
  std::mutex mutex_;
  std::condition_variable asked_;
  int wanted_ = 0;     // guarded by mutex_
  bool done_ = false;  // guarded by mutex_
  std::thread thread_;
};

// Sets the score whose notes up to the sounding one are raised, when the player asks for that note: the player
// asks, this thread edits, and the edit's call is added to the figures. An edit still under way takes the latest
// ask after it.
class NoteRaiser {
 public:
  NoteRaiser(DWSinger& singer, const std::vector<DWAnalyzedScore>& raised, dwbench::EditPassFigures& figures,
             std::uint64_t first, std::uint64_t note_samples)
      : singer_(singer), raised_(raised), figures_(figures), first_(first), note_(note_samples),
        thread_([this] { Run(); }) {}
  ~NoteRaiser() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    asked_.notify_one();
    thread_.join();
  }
  void Ask(int note) {
    {
      std::lock_guard lock(mutex_);
      wanted_ = note;
    }
    asked_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      int note = -1;
      {
        std::unique_lock lock(mutex_);
        asked_.wait(lock, [&] { return done_ || wanted_ >= 0; });
        if (done_) return;
        note = std::exchange(wanted_, -1);
      }
      if (static_cast<std::size_t>(note) >= raised_.size()) continue;
      const std::uint64_t start = first_ + static_cast<std::uint64_t>(note) * note_;
      figures_.AddEdit(Clock::now(), start, start + note_);
      singer_.SetScore(raised_[static_cast<std::size_t>(note)]);
    }
  }

  DWSinger& singer_;
  const std::vector<DWAnalyzedScore>& raised_;
  dwbench::EditPassFigures& figures_;  // its edits: this thread's until it is joined
  const std::uint64_t first_;
  const std::uint64_t note_;
  std::mutex mutex_;
  std::condition_variable asked_;
  int wanted_ = -1;    // guarded by mutex_
  bool done_ = false;  // guarded by mutex_
  std::thread thread_;
};

// The song with its first `notes` notes raised a semitone.
std::string RaisedSong(std::size_t notes) {
  std::string song = dwtest::LongSong();
  std::size_t at = 0;
  for (std::size_t i = 0; i < notes && (at = song.find("</step>", at)) != std::string::npos; ++i) {
    at += 7;
    song.insert(at, "<alter>1</alter>");
  }
  return song;
}

// The neural demo voice into `neuralVoice`, or the HMM one into `hmm`; false when it did not load.
bool LoadDemoVoice(bool neural, DWVoiceSet& hmm, DWNeuralVoice& neuralVoice) {
  const std::string folder = std::filesystem::path(DW_SINGING_NEURAL_VOICE).parent_path().string();
  return (neural ? neuralVoice.Load(DW_SINGING_NEURAL_VOICE, {folder}) : hmm.Load({DW_SINGING_HMM_VOICE})) == 0;
}

void BM_PlayInRealTime(benchmark::State& state) {
  const bool neural = state.range(0) == 1;
  const auto block = static_cast<std::size_t>(state.range(1));
  const bool edits = state.range(2) == 1;
  const int passes = edits ? dwbench::EditPasses() : 1;
  DWVoiceSet hmm;
  DWNeuralVoice neural_voice;
  if (!LoadDemoVoice(neural, hmm, neural_voice)) {
    state.SkipWithError("the demo voice did not load");
    return;
  }
  const std::uint64_t first = 2 * RATE;  // the song's first note
  const std::uint64_t note_samples = RATE / 2;
  // The edit comes once the sounding note has settled on its pitch.
  const std::uint64_t settle = RATE / 10;
  // The notes a pass reaches, and for each the song with the notes up to it raised.
  const std::size_t notes = static_cast<std::size_t>(BLOCKS) * block / note_samples + 1;
  DWAnalyzer analyzer;
  DWAnalyzedScore song;
  DWAnalyzedScore all_raised;
  std::vector<DWAnalyzedScore> raised(edits ? notes : 0);
  DWSinger singer;
  bool prepared = analyzer.Load("en_US", DW_ENGLISH_DATA, "") == 0 && Analyze(analyzer, dwtest::LongSong(), song) &&
                  (!edits || Analyze(analyzer, RaisedSong(std::string::npos), all_raised));
  for (std::size_t i = 0; prepared && i < raised.size(); ++i) prepared = Analyze(analyzer, RaisedSong(i + 1), raised[i]);
  if (!prepared || (neural ? singer.Initialize(neural_voice, false) : singer.Initialize(hmm)) != 0 ||
      singer.SetSamplingFrequency(RATE) != 0 || singer.SetScore(song) != 0) {
    state.SkipWithError("the song could not be prepared");
    return;
  }
  // Where the song sings, from a blocking render, and how it sings with every note raised.
  const std::vector<double> reference = dwtest::SingSong(singer);
  std::vector<double> raised_reference;
  if (edits) {
    singer.SetScore(all_raised);
    raised_reference = dwtest::SingSong(singer);
  }
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
      static_cast<double>(block) / RATE));

  const dwbench::DevicePriority priority;
  dwbench::BlockLog log(BLOCKS * passes);
  dwbench::EditPassFigures figures(BLOCKS, block);
  std::vector<double> padded(block, 0.0);
  std::size_t allocations = 0;
  std::size_t locks = 0;
  std::size_t most_locks = 0;
  std::size_t silent = 0;
  for (auto _ : state) {
    log.Clear();
    allocations = 0;
    locks = 0;
    most_locks = 0;
    silent = 0;
    for (int pass = 0; pass < passes; ++pass) {
      singer.ReleaseCache();
      singer.SetScore(song);
      // As a host whose user starts playback after the load: the engine makes the play position ahead of it.
      singer.Prefetch(2.0);
      for (int attempt = 0; attempt < 100000000 && !singer.IsPrefetched(); ++attempt) std::this_thread::yield();
      figures.BeginPass();
      {
        NoteRaiser editor(singer, raised, figures, first, note_samples);
        dwtest::BlockPlayer player(singer, RATE, block);
        const Clock::time_point start = Clock::now();
        player.Seek(first);
        for (int i = 0; i < BLOCKS; ++i) {
          std::this_thread::sleep_until(start + i * period);
          const std::uint64_t at = player.Position();
          // The settling point of a note within the block about to play.
          if (edits && at + block >= first + settle) {
            const std::uint64_t into = at + block - first - settle;
            if (into / note_samples != (into < block ? ~std::uint64_t{0} : (into - block) / note_samples))
              editor.Ask(static_cast<int>(into / note_samples));
          }
          const dwtest::AllocationCounter counter;
          const dwtest::BlockingLockCounter locked;
          const dwbench::ThreadUsage before = dwbench::ThreadUsage::Now();
          const Clock::time_point begun = Clock::now();
          const bool played = player.Play() == 0;
          const Clock::time_point ended = Clock::now();
          log.Add(static_cast<int>(log.Size()), std::chrono::duration<double, std::milli>(ended - begun).count(),
                  dwbench::ThreadUsage::Now() - before);
          allocations += counter.Calls();
          locks += locked.Calls();
          most_locks = std::max(most_locks, locked.Calls());
          const bool sings = at + block <= reference.size() && Rms(reference.data() + at, block) > SUNG_RMS;
          if (sings && (!played || player.Silent())) ++silent;
          // What the block delivered, a short or failed block padded with zeros.
          const std::vector<double>& delivered = player.Block();
          std::fill(padded.begin(), padded.end(), 0.0);
          if (played) std::copy_n(delivered.begin(), std::min(delivered.size(), block), padded.begin());
          figures.AddBlock(at, padded.data(), block, begun, ended);
        }
      }
      if (edits) {
        figures.EndPass(reference, &reference, &raised_reference);
      } else {
        figures.EndPass(reference);
      }
    }
  }
  const auto count = static_cast<double>(std::max<std::size_t>(log.Size(), 1));
  state.counters["budget_ms"] = 1000.0 * static_cast<double>(block) / RATE;
  log.Report(state);
  state.counters["allocations_per_block"] = static_cast<double>(allocations) / count;
  state.counters["locks_per_block"] = static_cast<double>(locks) / count;
  state.counters["max_locks_per_block"] = static_cast<double>(most_locks);
  state.counters["silent_sung_blocks"] = static_cast<double>(silent);
  figures.Report(state);
  priority.Report(state);
}
BENCHMARK(BM_PlayInRealTime)
    ->ArgNames({"neural", "block", "edits"})
    ->ArgsProduct({{0, 1}, {64, 256}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first sung block after a cold Play, after a seek and after an edit, with the blocks paced as a device paces
// them: the wall-clock time from the Play, the seek or the edit to the first block that sings where the blocking
// render sings (for the edit: the first block nearer the edited render than the old one). Each figure is the median
// and the most over ROUNDS rounds; a round's cold Play is a singer made after the voice's load.
constexpr int ROUNDS = 3;
// How long a round waits for sound before it counts the wait as the figure.
constexpr double GIVE_UP_SECONDS = 2.0;

// The first block-aligned sample from `from` on where the render sings for a whole block.
std::uint64_t FirstSung(const std::vector<double>& reference, std::uint64_t from, std::size_t block) {
  for (std::uint64_t at = from; at + block <= reference.size(); at += block)
    if (Rms(reference.data() + at, block) > SUNG_RMS) return at;
  return reference.size();
}

// The first block-aligned sample from `from` on where the two renders differ audibly over a block.
std::uint64_t FirstDifferent(const std::vector<double>& a, const std::vector<double>& b, std::uint64_t from,
                             std::size_t block) {
  std::vector<double> difference(block);
  const std::size_t size = std::min(a.size(), b.size());
  for (std::uint64_t at = from; at + block <= size; at += block) {
    for (std::size_t i = 0; i < block; ++i) difference[i] = a[at + i] - b[at + i];
    if (Rms(difference.data(), block) > SUNG_RMS) return at;
  }
  return size;
}

// Plays blocks from `from` at the device's pace until `heard` answers true for a block (the player and the block's
// position), and answers the milliseconds from `start` to the end of that block; GIVE_UP_SECONDS' worth when none.
template <typename Heard>
double PlayUntil(dwtest::BlockPlayer& player, std::size_t block, Clock::time_point start, Heard heard) {
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(block) / RATE));
  const int most = static_cast<int>(GIVE_UP_SECONDS * RATE / static_cast<double>(block));
  for (int i = 0; i < most; ++i) {
    std::this_thread::sleep_until(start + i * period);
    const std::uint64_t at = player.Position();
    const bool played = player.Play() == 0;
    if (played && !player.Silent() && heard(at)) {
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
  }
  return 1000.0 * GIVE_UP_SECONDS;
}

void BM_FirstSoundInRealTime(benchmark::State& state) {
  const bool neural = state.range(0) == 1;
  const auto block = static_cast<std::size_t>(state.range(1));
  DWVoiceSet hmm;
  DWNeuralVoice neural_voice;
  if (!LoadDemoVoice(neural, hmm, neural_voice)) {
    state.SkipWithError("the demo voice did not load");
    return;
  }
  DWAnalyzer analyzer;
  DWAnalyzedScore song;
  DWAnalyzedScore edited;
  std::string changed = dwtest::LongSong();
  const std::size_t note = changed.find("<step>G</step>", changed.size() / 2);
  changed.replace(note == std::string::npos ? changed.find("<step>G</step>") : note, 14, "<step>A</step>");
  const auto prepare = [&](DWSinger& singer) {
    return (neural ? singer.Initialize(neural_voice, false) : singer.Initialize(hmm)) == 0 &&
           singer.SetSamplingFrequency(RATE) == 0 && singer.SetScore(song) == 0;
  };
  DWSinger offline;
  if (analyzer.Load("en_US", DW_ENGLISH_DATA, "") != 0 || !Analyze(analyzer, dwtest::LongSong(), song) ||
      !Analyze(analyzer, changed, edited) || !prepare(offline)) {
    state.SkipWithError("the song could not be prepared");
    return;
  }
  const std::vector<double> reference = dwtest::SingSong(offline);
  offline.SetScore(edited);
  const std::vector<double> edited_reference = dwtest::SingSong(offline);
  const std::uint64_t first = FirstSung(reference, 0, block);
  const std::uint64_t middle = FirstSung(reference, reference.size() / 2 / block * block, block);
  const std::uint64_t change = FirstDifferent(reference, edited_reference, 0, block);
  const std::uint64_t lead = RATE / 2 / block * block;
  // The edit comes once the old note has settled on its pitch.
  const std::uint64_t settle = RATE / 10;
  if (first >= reference.size() || middle >= reference.size() || change >= reference.size() || change < lead) {
    state.SkipWithError("the renders have no sung start, middle or changed note");
    return;
  }
  const auto sings = [&](std::uint64_t at) {
    return at + block <= reference.size() && Rms(reference.data() + at, block) > SUNG_RMS;
  };

  const dwbench::DevicePriority priority;
  std::vector<double> cold;
  std::vector<double> sought;
  std::vector<double> heard;
  for (auto _ : state) {
    for (int round = 0; round < ROUNDS; ++round) {
      // A cold Play: a singer given the score just now, played from the song's first sung block.
      DWSinger singer;
      if (!prepare(singer)) {
        state.SkipWithError("the singer could not be prepared");
        return;
      }
      dwtest::BlockPlayer player(singer, RATE, block);
      player.Seek(first);
      cold.push_back(PlayUntil(player, block, Clock::now(), sings));
      // A seek into the middle while it plays.
      player.Seek(middle);
      sought.push_back(PlayUntil(player, block, Clock::now(), sings));
      // An edit of a note while it plays, made on another thread as the editor makes it, as the play head reaches
      // the note and its pitch has settled; heard once the last PITCH_WINDOW samples played repeat at the edited
      // note's period more than at the old one's (a render in real time starts its waveform elsewhere than the
      // blocking one, so their samples do not match).
      {
        Editor editor(singer, song, edited);
        player.Seek(change - lead);
        std::vector<double> played;
        played.reserve(static_cast<std::size_t>(GIVE_UP_SECONDS * RATE) + lead + block);
        PlayUntil(player, block, Clock::now(), [&](std::uint64_t at) {
          played.insert(played.end(), player.Block().begin(), player.Block().end());
          return at + block >= change + settle;
        });
        const Clock::time_point asked = Clock::now();
        editor.Ask();
        heard.push_back(PlayUntil(player, block, asked, [&](std::uint64_t at) {
          played.insert(played.end(), player.Block().begin(), player.Block().end());
          if (played.size() < dwbench::PITCH_WINDOW + dwbench::LONGEST_PERIOD) return false;
          return dwbench::NearerEdited(played.data() + played.size(), at + block, reference, edited_reference);
        }));
      }
    }
  }
  state.counters["cold_play_ms"] = dwbench::Median(cold);
  state.counters["cold_play_max_ms"] = *std::max_element(cold.begin(), cold.end());
  state.counters["seek_ms"] = dwbench::Median(sought);
  state.counters["seek_max_ms"] = *std::max_element(sought.begin(), sought.end());
  state.counters["edit_heard_ms"] = dwbench::Median(heard);
  state.counters["edit_heard_max_ms"] = *std::max_element(heard.begin(), heard.end());
  priority.Report(state);
}
BENCHMARK(BM_FirstSoundInRealTime)
    ->ArgNames({"neural", "block"})
    ->ArgsProduct({{0, 1}, {64, 256}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#else

void BM_PlayInRealTime(benchmark::State& state) {
  state.SkipWithError("the demo voices or the en_US data were not built (run scripts/setup)");
}
BENCHMARK(BM_PlayInRealTime);

void BM_FirstSoundInRealTime(benchmark::State& state) {
  state.SkipWithError("the demo voices or the en_US data were not built (run scripts/setup)");
}
BENCHMARK(BM_FirstSoundInRealTime);

#endif

}  // namespace
}  // namespace dwsinger2
