#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/synthesis/api/dw_segment_plan.h"
#include "engine/synthesis/api/dw_singer_record.h"

namespace dwsinger2 {

// The phrases one singer's cut renders rendered, kept by what they sing: a render takes a phrase whose key it
// finds instead of rendering it again. The samples are floats, as a cut render with a cache gives them. Bounded by
// bytes (the samples and the keys); beyond the bound the phrases least recently rendered or taken go first. Safe to
// use from several threads at once.
class PhraseCache {
 public:
  // 128 MiB: about eleven minutes of a voice at 48 kHz, three takes of a three-minute song.
  static constexpr std::size_t DEFAULT_LIMIT_BYTES = std::size_t{128} << 20;

  explicit PhraseCache(std::size_t limit_bytes = DEFAULT_LIMIT_BYTES) : limit_(limit_bytes) {}
  PhraseCache(const PhraseCache&) = delete;
  PhraseCache& operator=(const PhraseCache&) = delete;

  // The samples kept under `key`, now the most recently used, counted as served; null when none are.
  std::shared_ptr<const std::vector<float>> Find(const std::string& key);
  // Counts a phrase rendered and keeps its samples under `key`, dropping the least recently used phrases beyond
  // the bound; a phrase larger than the bound is not kept.
  void Store(const std::string& key, std::vector<float> samples);
  void Clear();

  std::size_t GetBytes() const;
  std::size_t GetLimitBytes() const { return limit_; }
  // Phrases rendered and kept, and phrases served from the cache, since the cache was made.
  std::uint64_t GetRenderedCount() const { return rendered_.load(std::memory_order_relaxed); }
  std::uint64_t GetServedCount() const { return served_.load(std::memory_order_relaxed); }

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<const std::vector<float>> samples;
    std::size_t bytes = 0;
  };
  // Drops entries from the least recently used end until the bytes fit the bound; with mutex_ held.
  void Trim();

  const std::size_t limit_;
  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // most recently used first; guarded by mutex_
  // Views of the entries' own keys; guarded by mutex_.
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
  std::size_t bytes_ = 0;  // guarded by mutex_
  std::atomic<std::uint64_t> rendered_{0};
  std::atomic<std::uint64_t> served_{0};
};

// What a cut render's phrases sing, as their keys are made from it.
struct PhraseContent {
  const SingerRecord::Snapshot* snapshot = nullptr;
  // The engine's timing: five state end times in seconds per phoneme of the snapshot's score.
  const std::vector<double>* timing = nullptr;
  unsigned long rate = 0;
  // The synthesizer's frame, in seconds: frame curves hold one value per frame from the song's start.
  double frame_seconds = 0;
  std::uint64_t song_end = 0;
};

// The key of each phrase of `phrases` (one per segment of that plan): everything its output depends on, written
// out whole so that two keys are equal only when what they say is: the voice and the rate; the phrase's samples;
// each setting as last given, in whichever order; the label lines, with the engine's timing, of the
// phonemes that reach into the samples the phrase renders (pre-roll and fade included); and the values of each
// curve over those phonemes or frames (or the whole curve where its layout is not one a phrase can be cut from),
// and whether it was given after the score; a curve that keeps every generated value there keys as none. Long
// runs of values a phrase does not cut (a whole curve) are keyed by digests.
std::vector<std::string> PhraseKeys(const SegmentPlan& phrases, const PhraseContent& content);

// Where phrase `k` of `phrases` is kept from: its cut's fade before it, the render's begin for the first one. It is
// kept to its RenderEnd.
inline std::uint64_t KeptBegin(const SegmentPlan& phrases, std::size_t k) {
  return k == 0 ? phrases.begin : phrases.cuts[k - 1] - phrases.fade / 2;
}

}  // namespace dwsinger2
