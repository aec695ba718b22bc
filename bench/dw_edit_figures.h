#pragma once

// What the benchmarks of edits while playing share: how many passes they play (DW_BENCH_PASSES in the environment,
// 10 when unset), when a block lost sound, when an edit was heard, and the figures of the passes.
//
// A block lost sound when it holds a run of at least ZERO_RUN exact-zero samples over which the offline render of
// the song sings (reaches SUNG_RMS on the 16-bit scale). An edit of a sounding note was heard at the end of the first
// block, begun after the edit call, whose last PITCH_WINDOW samples repeat at the edited note's period more than at
// the old one's (a render in real time starts its waveform elsewhere than the offline one, so their samples do not
// match); the time counts from the edit call. An edit not heard before its note ends counts with the time to the
// end of the last block looked at, and apart as unheard; an edit whose note the pass ends in counts not at all.
// With DW_BENCH_EDITS=1 in the environment each edit's figure goes to stderr.
//
// The playing thread only copies each block's samples and times into room reserved before the pass; the figures
// are worked out after the pass.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace dwbench {

// The passes an edit benchmark plays: DW_BENCH_PASSES, 10 when unset or not a positive number.
inline int EditPasses() {
  const char* asked = std::getenv("DW_BENCH_PASSES");
  const long passes = asked != nullptr ? std::strtol(asked, nullptr, 10) : 0;
  return passes > 0 ? static_cast<int>(passes) : 10;
}

// Runs of exact zeros this long count as lost sound.
constexpr std::size_t ZERO_RUN = 64;
// The offline render (16-bit scale) sings over a span whose level reaches this.
constexpr double SUNG_RMS = 100.0;

// The rate the benchmarks play at.
constexpr double PLAY_RATE = 48000.0;
// The span of samples whose period tells the notes apart, and the periods looked for (80 Hz to 1 kHz at 48 kHz).
constexpr std::size_t PITCH_WINDOW = 768;
constexpr std::size_t SHORTEST_PERIOD = 48;
constexpr std::size_t LONGEST_PERIOD = 600;

// The root mean square of `samples` from `begin` to `end`, clipped to the samples; 0 for an empty span.
inline double RmsOver(const std::vector<double>& samples, std::int64_t begin, std::int64_t end) {
  double sum = 0.0;
  std::int64_t count = 0;
  for (std::int64_t i = std::max<std::int64_t>(begin, 0); i < end && i < static_cast<std::int64_t>(samples.size());
       ++i, ++count) {
    sum += samples[static_cast<std::size_t>(i)] * samples[static_cast<std::size_t>(i)];
  }
  return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

// Whether the `count` samples played from song sample `start` lost sound against the offline render `offline`.
template <typename Sample>
bool LostSound(const Sample* samples, std::size_t count, std::int64_t start, const std::vector<double>& offline) {
  std::size_t run_start = 0;
  for (std::size_t i = 0; i <= count; ++i) {
    if (i < count && samples[i] == Sample(0)) continue;
    if (i - run_start >= ZERO_RUN &&
        RmsOver(offline, start + static_cast<std::int64_t>(run_start), start + static_cast<std::int64_t>(i)) >
            SUNG_RMS) {
      return true;
    }
    run_start = i + 1;
  }
  return false;
}

// The normalised correlation of the PITCH_WINDOW samples from `window` on with those `lag` earlier.
template <typename Sample>
double Correlation(const Sample* window, std::size_t lag) {
  double product = 0.0;
  double here = 0.0;
  double there = 0.0;
  for (std::size_t i = 0; i < PITCH_WINDOW; ++i) {
    const double a = window[i];
    const double b = *(window + i - lag);
    product += a * b;
    here += a * a;
    there += b * b;
  }
  return here > 0.0 && there > 0.0 ? product / std::sqrt(here * there) : 0.0;
}

// The period of the window, the shortest lag whose correlation comes within 10 % of the best: a lag of two periods
// correlates as well as one. 0 when none stands out.
template <typename Sample>
std::size_t Period(const Sample* window) {
  std::vector<double> correlations(LONGEST_PERIOD + 1, 0.0);
  double best = 0.0;
  for (std::size_t lag = SHORTEST_PERIOD; lag <= LONGEST_PERIOD; ++lag) {
    correlations[lag] = Correlation(window, lag);
    best = std::max(best, correlations[lag]);
  }
  for (std::size_t lag = SHORTEST_PERIOD + 1; lag < LONGEST_PERIOD; ++lag) {
    if (correlations[lag] >= 0.9 * best && correlations[lag] >= correlations[lag - 1] &&
        correlations[lag] >= correlations[lag + 1])
      return lag;
  }
  return 0;
}

// Whether the played window ending at song sample `window_end` (its PITCH_WINDOW + LONGEST_PERIOD samples before
// it at `played_end`) repeats at the edited render's period more than at the old render's; false where the two
// renders' periods there do not tell the notes apart.
template <typename Sample>
bool NearerEdited(const Sample* played_end, std::uint64_t window_end, const std::vector<double>& old_render,
                  const std::vector<double>& edited_render) {
  if (window_end < PITCH_WINDOW + LONGEST_PERIOD || window_end > old_render.size() ||
      window_end > edited_render.size())
    return false;
  const std::size_t old_period = Period(old_render.data() + window_end - PITCH_WINDOW);
  const std::size_t new_period = Period(edited_render.data() + window_end - PITCH_WINDOW);
  if (old_period + 2 >= new_period && new_period + 2 >= old_period) return false;
  const Sample* window = played_end - PITCH_WINDOW;
  return Correlation(window, new_period) > Correlation(window, old_period);
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// The passes of a play with edits: each block's samples and times, the edits made, and after each pass the blocks
// that lost sound and how soon each edit was heard. Blocks are added by the playing thread, edits by the editing
// thread; a pass is closed once both have stopped.
class EditPassFigures {
 public:
  using Clock = std::chrono::steady_clock;

  EditPassFigures(int blocks, std::size_t block_size) {
    played_.reserve(static_cast<std::size_t>(blocks) * block_size);
    blocks_.reserve(static_cast<std::size_t>(blocks));
    edits_.reserve(static_cast<std::size_t>(blocks));
  }

  void BeginPass() {
    played_.clear();
    blocks_.clear();
    edits_.clear();
  }

  // The playing thread: a block of `count` samples played from song sample `start` between `begun` and `ended`.
  // A block shorter than it should be is added with its missing samples as zeros by the caller.
  template <typename Sample>
  void AddBlock(std::uint64_t start, const Sample* samples, std::size_t count, Clock::time_point begun,
                Clock::time_point ended) {
    if (played_.size() + count > played_.capacity() || blocks_.size() == blocks_.capacity()) return;
    blocks_.push_back({start, played_.size(), count, begun, ended});
    played_.insert(played_.end(), samples, samples + count);
  }

  // The editing thread: the edit of the note sounding from song sample `note_start` to `note_end` was called at
  // `called`.
  void AddEdit(Clock::time_point called, std::uint64_t note_start, std::uint64_t note_end) {
    if (edits_.size() < edits_.capacity()) edits_.push_back({called, note_start, note_end});
  }

  // Closes a pass: its lost blocks against `offline` and, when `old_render` and `edited_render` are given (the song
  // before and after the pass's edits), how soon each edit was heard.
  void EndPass(const std::vector<double>& offline, const std::vector<double>* old_render = nullptr,
               const std::vector<double>* edited_render = nullptr) {
    int lost = 0;
    for (const Block& block : blocks_) {
      if (LostSound(played_.data() + block.offset, block.count, static_cast<std::int64_t>(block.start), offline))
        ++lost;
    }
    lost_ += lost;
    worst_pass_ = std::max(worst_pass_, lost);
    ++passes_;
    edits_made_ += static_cast<int>(edits_.size());
    if (old_render == nullptr || edited_render == nullptr) return;
    const char* shown = std::getenv("DW_BENCH_EDITS");
    const bool show = shown != nullptr && std::strtol(shown, nullptr, 10) > 0;
    for (const Edit& edit : edits_) {
      const int unheard = unheard_;
      if (!Heard(edit, *old_render, *edited_render) || !show) continue;
      std::fprintf(stderr, "pass %d: the edit of the note at %.3f s %s after %.1f ms\n", passes_ - 1,
                   static_cast<double>(edit.note_start) / PLAY_RATE, unheard_ > unheard ? "was not heard" : "was heard",
                   heard_.back());
    }
  }

  // passes, lost_sung_blocks (all passes) and lost_worst_pass; with heard edits, edit_heard_ms (median),
  // edit_heard_max_ms, edits_heard_measured and edits_unheard.
  void Report(benchmark::State& state) const {
    state.counters["passes"] = passes_;
    state.counters["lost_sung_blocks"] = lost_;
    state.counters["lost_worst_pass"] = worst_pass_;
    state.counters["edits_made"] = edits_made_;
    if (heard_.empty()) return;
    state.counters["edit_heard_ms"] = Median(heard_);
    state.counters["edit_heard_max_ms"] = *std::max_element(heard_.begin(), heard_.end());
    state.counters["edits_heard_measured"] = static_cast<double>(heard_.size());
    state.counters["edits_unheard"] = unheard_;
  }

 private:
  struct Block {
    std::uint64_t start;
    std::size_t offset;  // into played_
    std::size_t count;
    Clock::time_point begun;
    Clock::time_point ended;
  };
  struct Edit {
    Clock::time_point called;
    std::uint64_t note_start;
    std::uint64_t note_end;
  };

  // Adds how soon the edit was heard; false, adding nothing, when the pass ended before the edited note did.
  bool Heard(const Edit& edit, const std::vector<double>& old_render, const std::vector<double>& edited_render) {
    const Block* last = nullptr;
    bool note_ended = false;
    for (const Block& block : blocks_) {
      if (block.begun < edit.called) continue;
      const std::uint64_t window_end = block.start + block.count;
      if (window_end > edit.note_end) {
        note_ended = true;
        break;
      }
      last = &block;
      const std::size_t played_end = block.offset + block.count;
      if (played_end < PITCH_WINDOW + LONGEST_PERIOD) continue;
      // The window must lie in this pass's contiguous play and inside the edited note.
      if (window_end < edit.note_start + PITCH_WINDOW + LONGEST_PERIOD) continue;
      const float* samples = played_.data() + block.offset;
      if (std::all_of(samples, samples + block.count, [](float s) { return s == 0.0f; })) continue;
      if (NearerEdited(played_.data() + played_end, window_end, old_render, edited_render)) {
        heard_.push_back(std::chrono::duration<double, std::milli>(block.ended - edit.called).count());
        return true;
      }
    }
    if (last == nullptr || !note_ended) return false;
    heard_.push_back(std::chrono::duration<double, std::milli>(last->ended - edit.called).count());
    ++unheard_;
    return true;
  }

  std::vector<float> played_;
  std::vector<Block> blocks_;
  std::vector<Edit> edits_;
  std::vector<double> heard_;
  int passes_ = 0;
  int lost_ = 0;
  int worst_pass_ = 0;
  int edits_made_ = 0;
  int unheard_ = 0;
};

}  // namespace dwbench
