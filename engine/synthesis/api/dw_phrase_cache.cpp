#include "engine/synthesis/api/dw_phrase_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/parameters/dw_parameter.h"
#include "engine/score/dw_label_time.h"
#include "engine/synthesis/api/dw_singer_internal.h"

namespace dwsinger2 {

std::shared_ptr<const std::vector<float>> PhraseCache::Find(const std::string& key) {
  const std::lock_guard lock(mutex_);
  const auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, found->second);
  served_.fetch_add(1, std::memory_order_relaxed);
  return found->second->samples;
}

void PhraseCache::Store(const std::string& key, std::vector<float> samples) {
  rendered_.fetch_add(1, std::memory_order_relaxed);
  const std::size_t bytes = samples.size() * sizeof(float) + key.size();
  if (bytes > limit_) return;
  auto kept = std::make_shared<const std::vector<float>>(std::move(samples));
  const std::lock_guard lock(mutex_);
  if (const auto found = index_.find(key); found != index_.end()) {
    bytes_ -= found->second->bytes;
    entries_.erase(found->second);
    index_.erase(found);
  }
  entries_.push_front(Entry{key, std::move(kept), bytes});
  index_.emplace(entries_.front().key, entries_.begin());
  bytes_ += bytes;
  Trim();
}

void PhraseCache::Clear() {
  const std::lock_guard lock(mutex_);
  index_.clear();
  entries_.clear();
  bytes_ = 0;
}

std::size_t PhraseCache::GetBytes() const {
  const std::lock_guard lock(mutex_);
  return bytes_;
}

void PhraseCache::Trim() {
  while (bytes_ > limit_ && !entries_.empty()) {
    bytes_ -= entries_.back().bytes;
    index_.erase(entries_.back().key);
    entries_.pop_back();
  }
}

namespace {

constexpr std::size_t STATES = 5;
constexpr const char* CURVE_PREFIX = "curve ";
constexpr const char* SCORE_KEY = "score";
// Frames read around a phrase's samples: a vocoder frame reaches into its neighbours.
constexpr std::int64_t FRAME_MARGIN = 4;

// A key written out: each number in its bytes, each text with its length before it.
class KeyWriter {
 public:
  static constexpr std::size_t SHORT_RUN = 64;

  void Number(std::uint64_t value) { Bytes(&value, sizeof value); }
  void Real(double value) { Bytes(&value, sizeof value); }
  void Text(const std::string& text) {
    Number(text.size());
    key_.append(text);
  }
  void Reals(const double* values, std::size_t count) {
    Number(count);
    Bytes(values, count * sizeof(double));
  }
  // A long run of values by two 64-bit digests of its bytes and its length, so that a curve kept whole does not
  // make every phrase's key as long as it is.
  void Digest(const double* values, std::size_t count) {
    if (count <= SHORT_RUN) return Reals(values, count);
    std::uint64_t a = 0x9e3779b97f4a7c15ull;
    std::uint64_t b = 0xc2b2ae3d27d4eb4full;
    for (std::size_t i = 0; i < count; ++i) {
      std::uint64_t bits = 0;
      std::memcpy(&bits, values + i, sizeof bits);
      a = Mix(a ^ bits);
      b = Mix(b + (bits ^ 0xff51afd7ed558ccdull) + i);
    }
    Number(count);
    Number(a);
    Number(b);
  }
  std::string& Key() { return key_; }

 private:
  void Bytes(const void* data, std::size_t size) { key_.append(static_cast<const char*>(data), size); }
  // A 64-bit finaliser that spreads every bit of its input over the output.
  static std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
  }
  std::string key_;
};

// The frame curves that hold one value per frame; the others (vectors per frame) are keyed whole.
bool OneValuePerFrame(ParameterType type) {
  switch (type) {
    case ParameterType::ALPHA:
    case ParameterType::C0:
    case ParameterType::LOG_F0:
    case ParameterType::VIBRATO_AMPLITUDE:
    case ParameterType::VIBRATO_FREQUENCY:
    case ParameterType::LOG_F0_WITH_VIBRATO:
    case ParameterType::HUSKINESS:
    case ParameterType::PITCH_TUNE:
      return true;
    default:
      return false;
  }
}

// The curve's id from its record key; false for any other change.
bool CurveId(const std::string& key, unsigned long& id) {
  const std::size_t prefix = std::strlen(CURVE_PREFIX);
  if (key.compare(0, prefix, CURVE_PREFIX) != 0) return false;
  try {
    id = std::stoul(key.substr(prefix));
  } catch (...) {
    return false;
  }
  return true;
}

// The phonemes a phrase's samples from `from` to `to` seconds reach: by the engine's timing or the label's own
// times. Empty (first > last) when none does.
void Reached(const AnalyzedLabel& label, const std::vector<double>& timing, double from, double to,
             std::size_t& first, std::size_t& last) {
  const std::size_t count = label.GetNumPhonemes();
  first = count;
  last = 0;
  for (std::size_t p = 0; p < count; ++p) {
    const double begin = p == 0 ? 0.0 : timing[p * STATES - 1];
    const double end = timing[p * STATES + STATES - 1];
    bool reaches = begin <= to && end >= from;
    const double label_begin = label.GetBeginTime(p);
    const double label_end = label.GetEndTime(p);
    if (label_begin != LabelTime::NO_TIME && label_end != LabelTime::NO_TIME)
      reaches = reaches || (label_begin <= to && label_end >= from);
    if (!reaches) continue;
    first = std::min(first, p);
    last = std::max(last, p);
  }
}

// Whether a run of curve values changes nothing: empty, or every value keeps the generated one, as a curve not
// given does.
bool KeepsAll(const double* values, std::size_t count) {
  return std::all_of(values, values + count, [](double value) { return value == DW_DONT_OVERWRITE; });
}

// A curve's values over the phrase: per phoneme over its phonemes, per frame over its frames; whole otherwise.
// Nothing when they change nothing there, so that a curve drawn elsewhere, or cleared, keys as one never given.
void WriteCurve(KeyWriter& key, const SingerRecord::Change& change, unsigned long id, bool after_score,
                std::size_t phonemes, std::size_t first, std::size_t last, double from, double to,
                double frame_seconds) {
  if (change.clears || !change.values) return;
  const std::vector<double>& values = *change.values;
  const ParameterAddress address = ConvertParameterType(id);
  const std::size_t size = values.size();
  const char* layout = nullptr;  // null: the whole curve
  std::size_t begin = 0;
  std::size_t end = size;
  if (address.level == ParameterLevel::FRAME && OneValuePerFrame(address.type) && frame_seconds > 0) {
    const auto frame = [&](double seconds) { return static_cast<std::int64_t>(std::floor(seconds / frame_seconds)); };
    const auto clip = [size](std::int64_t at) {
      return static_cast<std::size_t>(std::clamp<std::int64_t>(at, 0, static_cast<std::int64_t>(size)));
    };
    layout = "frames";
    begin = clip(frame(from) - FRAME_MARGIN);
    end = std::max(begin, clip(frame(to) + 1 + FRAME_MARGIN));
  } else if ((address.level == ParameterLevel::PHONEME || address.level == ParameterLevel::STATE) && phonemes > 0 &&
             size > 0 && size % phonemes == 0) {
    const std::size_t per = size / phonemes;
    layout = "phonemes";
    begin = first <= last ? first * per : 0;
    end = first <= last ? (last + 1) * per : 0;
  }
  if (KeepsAll(values.data() + begin, end - begin)) return;
  key.Text(change.key);
  // A score given after a curve may replace what the curve did.
  key.Number(after_score ? 1 : 0);
  // A phrase's share exactly; a whole curve by its digests.
  if (layout == nullptr) {
    key.Text("whole");
    key.Digest(values.data(), size);
    return;
  }
  key.Text(layout);
  key.Number(begin);
  key.Reals(values.data() + begin, end - begin);
}

}  // namespace

std::vector<std::string> PhraseKeys(const SegmentPlan& phrases, const PhraseContent& content) {
  std::vector<std::string> keys;
  if (content.snapshot == nullptr || content.timing == nullptr || !content.snapshot->score || content.rate == 0)
    return keys;
  const SingerRecord::Snapshot& snapshot = *content.snapshot;
  const AnalyzedLabel& label = snapshot.score->label;
  const std::vector<double>& timing = *content.timing;
  const std::size_t phonemes = label.GetNumPhonemes();
  if (phonemes == 0 || phonemes != snapshot.score->phonemes.size() || timing.size() != phonemes * STATES) return keys;

  // What every phrase shares: the voice, the rate, the settings and the order of all changes.
  KeyWriter common;
  common.Text("phrase");
  common.Number(reinterpret_cast<std::uintptr_t>(snapshot.creator));
  common.Number(snapshot.given_excitation ? 1 : 0);
  common.Number(content.rate);
  common.Real(content.frame_seconds);
  // The settings by their names: each holds whatever is given before or after it, the score included. The curves
  // key per phrase, each by what it changes there.
  std::vector<bool> after_score(snapshot.changes.size(), false);
  std::vector<const SingerRecord::Change*> settings;
  bool score_seen = false;
  for (std::size_t i = 0; i < snapshot.changes.size(); ++i) {
    const SingerRecord::Change& change = *snapshot.changes[i];
    after_score[i] = score_seen;
    unsigned long id = 0;
    if (change.key == SCORE_KEY) score_seen = true;
    else if (!CurveId(change.key, id)) settings.push_back(&change);
  }
  std::sort(settings.begin(), settings.end(), [](const auto* a, const auto* b) { return a->key < b->key; });
  for (const SingerRecord::Change* setting : settings) {
    common.Text(setting->key);
    common.Number(setting->clears ? 1 : 0);
    if (setting->values) common.Digest(setting->values->data(), setting->values->size());
  }

  for (std::size_t k = 0; k < phrases.Count(); ++k) {
    KeyWriter key;
    key.Key() = common.Key();
    const std::uint64_t render_begin = phrases.RenderBegin(k);
    const std::uint64_t render_end = phrases.RenderEnd(k);
    key.Number(render_begin);
    key.Number(render_end);
    key.Number(KeptBegin(phrases, k));
    // A phrase rendered to the song's end ends where the song does.
    const std::uint64_t last_sample = render_end == SegmentPlan::OPEN_END ? content.song_end : render_end;
    if (render_end == SegmentPlan::OPEN_END) key.Number(content.song_end);
    const double from = static_cast<double>(render_begin) / content.rate;
    const double to = static_cast<double>(std::max(last_sample, render_begin)) / content.rate;

    std::size_t first = 0;
    std::size_t last = 0;
    Reached(label, timing, from, to, first, last);
    key.Number(first);
    key.Number(last);
    for (std::size_t p = first; p <= last && p < phonemes; ++p) {
      key.Text(snapshot.score->phonemes[p]);
      key.Number(static_cast<std::uint64_t>(label.GetLanguage(p)));
      const std::vector<std::string>& fields = label.GetContext(p).GetFields();
      key.Number(fields.size());
      for (const std::string& field : fields) key.Text(field);
      key.Real(label.GetBeginTime(p));
      key.Real(label.GetEndTime(p));
      key.Reals(timing.data() + p * STATES, STATES);
    }

    for (std::size_t i = 0; i < snapshot.changes.size(); ++i) {
      unsigned long id = 0;
      if (!CurveId(snapshot.changes[i]->key, id)) continue;
      WriteCurve(key, *snapshot.changes[i], id, after_score[i], phonemes, first, last, from, to,
                 content.frame_seconds);
    }
    keys.push_back(std::move(key.Key()));
  }
  return keys;
}

}  // namespace dwsinger2
