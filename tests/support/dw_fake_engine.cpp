/*
 * Implements the singer, voice, analyzer and analyzed-score classes with scripted results and a
 * predictable ramp as sound. The objects' state lives in registries keyed by address, and most
 * calls pass through FakeEngine::Enter, which logs them and returns the scripted status. A score
 * goes through AnalysisSink into an Analysis, SetScore copies that into the singer's session, and
 * Synthesize renders from it directly, on a worker thread, or in place on an audio thread. A
 * singer's session mutex may be held while the engine's own mutex is taken, so code holding the
 * engine's mutex must not reach for a session.
 */
#include "tests/support/dw_fake_engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/score/dw_singer_analyzed_score.h"
#include "engine/score/dw_singer_analyzer.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_analyzer.h"
#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_score.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_singer_record.h"
#include "engine/synthesis/api/dw_synth_condition.h"
#include "engine/synthesis/api/dw_synth_condition_internal.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "engine/synthesis/dw_exclusive_synthesizer.h"
#include "engine/synthesis/voice/dw_neural_voice.h"

namespace dwtest {
namespace {

// Window value of GetParameters meaning that no bound was given. Streams below frame level accept
// nothing else, and for frame streams it falls under the "zero or less" case that selects the
// whole curve.
constexpr double NO_WINDOW = -1e10;
// Inside a forced timing, this value leaves the analysed time at its index in force.
constexpr double DONT_OVERWRITE = -2e10;
// The float is widened, so this is slightly below 0.005. Times meant to fall on a frame edge must
// be multiples of this constant: 0.01 divided by it is a little over 2, which rounds up to 3 as a
// window's end.
constexpr double FRAME_PERIOD = static_cast<double>(0.005f);
constexpr unsigned long SUCCESS = 0;
constexpr unsigned long UNKNOWN_ERROR = 1;
constexpr unsigned long INVALID_INPUT = 5;
constexpr unsigned long LOGIC_ERROR = 6;
// Length of a render's first block in samples; after that the notifier's return value sets the
// length.
constexpr size_t BLOCK = 512;

// The resolution of a parameter stream. It decides whether GetParameters accepts a time window,
// and NONE marks an id that the parameter calls refuse with INVALID_INPUT.
enum class Level { NONE, PHONEME, STATE, FRAME };

// The ranges are inclusive and have gaps: 5 is STATE, 6 and 14 are FRAME, 15 is NONE, 104 is FRAME
// and 105 is NONE.
Level LevelOf(unsigned long id) {
  if (id == 0) return Level::PHONEME;
  if (id >= 1 && id <= 5) return Level::STATE;
  if ((id >= 6 && id <= 14) || (id >= 101 && id <= 104) || (id >= 8301 && id <= 8307)) return Level::FRAME;
  return Level::NONE;
}

// The first three vectors run in parallel with one entry per phoneme. As filled by AnalysisSink,
// `timing` has five entries per phoneme, the end times of its states in seconds; a scripted timing
// may have another length.
struct Analysis {
  std::vector<std::string> phonemes;
  std::vector<unsigned long> boundaries;
  std::vector<unsigned long> languages;
  std::vector<double> timing;
};

// Held by shared_ptr, and the worker's closure keeps a copy, so the state outlasts a render that
// is still running.
struct SingerState {
  std::mutex mutex;  // the session: every call holds it, an asynchronous render only while it reads the session
  bool initialized = false;
  Analysis analysis;
  // Forced values by stream id. Id 1 is laid over the analysed timing instead of replacing it.
  std::map<unsigned long, std::vector<double>> parameters;
  // Values by the setter's name without its "Set"; a missing name makes the getter return its
  // default.
  std::map<std::string, double> globals;
  std::map<bool, std::vector<double>> ratios;
  // The open update's depth, whether it changed anything, and the updates counted.
  int update_depth = 0;
  bool update_changed = false;
  std::uint64_t updates = 0;
  unsigned long sampling_frequency = 48000;
  // One worker at most. It must be joined before another is assigned, since assigning to a
  // joinable std::thread ends the program.
  std::thread worker;
  std::atomic<bool> stop{false};
  // What a render in place last found in the session, for a block that finds the session taken.
  std::atomic<bool> held_initialized{false};
  std::atomic<unsigned long> held_sampling_frequency{48000};
  std::atomic<double> held_song_end{0.0};
};

// Shared by DWNeuralVoice and DWVoiceSet, whose live objects have distinct addresses and so cannot
// collide in one registry.
struct VoiceState {
  bool loaded = false;
};

struct AnalyzerState {
  bool loaded = false;
};

// Objects of one fake class by address.
template <typename State>
class Registry {
 public:
  // Creates the state on first request, so the result is never null, even for an address that was
  // dropped. The returned shared_ptr keeps the state usable after a Drop on another thread.
  std::shared_ptr<State> Of(const void* key) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<State>& state = states_[key];
    if (state == nullptr) state = std::make_shared<State>();
    return state;
  }
  // Without this, a later object built at the same address would inherit the old one's state.
  void Drop(const void* key) {
    std::lock_guard<std::mutex> lock(mutex_);
    states_.erase(key);
  }

 private:
  std::mutex mutex_;
  std::map<const void*, std::shared_ptr<State>> states_;  // guarded by mutex_
};

// The singers' states by address for a render in place, which may neither lock nor allocate: a slot is taken
// as a singer is made and given back as it goes.
class InPlaceRegistry {
 public:
  void Add(const void* key, SingerState* state) {
    for (Slot& slot : slots_) {
      // Reset for each slot, because a failed exchange writes the slot's present key into it.
      const void* empty = nullptr;
      if (!slot.key.compare_exchange_strong(empty, key)) continue;
      // The key is claimed before the state is stored, so Find can briefly return null for a
      // registered key; RenderInPlace answers that with LOGIC_ERROR. With 256 singers registered,
      // a further one gets no slot and Find returns null for it too.
      slot.state.store(state);
      return;
    }
  }
  void Remove(const void* key) {
    for (Slot& slot : slots_) {
      if (slot.key.load() != key) continue;
      // The state goes before the key. Once the key is null another singer may claim the slot, and
      // clearing the state after that would erase the new owner's pointer.
      slot.state.store(nullptr);
      slot.key.store(nullptr);
      return;
    }
  }
  // Returns a plain pointer without sharing ownership, so the singer must stay alive while the
  // caller uses it.
  SingerState* Find(const void* key) const {
    for (const Slot& slot : slots_) {
      if (slot.key.load() == key) return slot.state.load();
    }
    return nullptr;
  }

 private:
  struct Slot {
    std::atomic<const void*> key{nullptr};
    std::atomic<SingerState*> state{nullptr};
  };
  std::array<Slot, 256> slots_;
};

InPlaceRegistry& InPlaceSingers() {
  // First reached from a DWSinger constructor, so the array already exists when an audio thread
  // looks a singer up.
  static InPlaceRegistry registry;
  return registry;
}

// Set per thread by AudioThreadScope. constinit guarantees constant initialization, so reading the
// flag on an audio thread runs no first-use setup.
constinit thread_local bool t_audio_thread = false;

Registry<SingerState>& Singers() {
  static Registry<SingerState> registry;
  return registry;
}
Registry<VoiceState>& Voices() {
  static Registry<VoiceState> registry;
  return registry;
}
Registry<AnalyzerState>& Analyzers() {
  static Registry<AnalyzerState> registry;
  return registry;
}
Registry<Analysis>& Analyses() {
  static Registry<Analysis> registry;
  return registry;
}

// Replays an engine score into phonemes and timing.
class AnalysisSink : public dwsinger2::IDWScore {
 public:
  // Writes straight into the caller's Analysis. The caller must call Finish after the last
  // element, or a closing rest is lost.
  explicit AnalysisSink(Analysis& analysis) : analysis_(analysis) {}
  unsigned long AddKeyMark(unsigned long, int) override { return 0; }
  unsigned long AddBeatMark(unsigned long, unsigned long) override { return 0; }
  unsigned long AddTempoMark(double tempo) override {
    // Applies to the lengths that follow; seconds already added up keep the tempo they were
    // computed with.
    tempo_ = tempo;
    return 0;
  }
  unsigned long AddSuddenDynamicsMark(unsigned long) override { return 0; }
  unsigned long AddGradualDynamicsMark(unsigned long) override { return 0; }
  unsigned long AddNote(unsigned long length, const std::string& lyric, unsigned long noteNumber, bool, bool,
                        unsigned long, unsigned long, unsigned long, bool, unsigned long language) override {
    FakeEngine::Get().RecordAnalysedNote({lyric, noteNumber, length});
    // An open rest is written out before the note's phonemes, which keeps the sequence in time
    // order.
    CloseRest(false);
    const double end = seconds_ + Seconds(length);
    Add(FakeEngine::Get().PhonemesOf(lyric), seconds_, end, language, true);
    seconds_ = end;
    after_note_ = true;
    return 0;
  }
  unsigned long AddRest(unsigned long length) override {
    // Consecutive rests merge into one phoneme. At tempo 120, two rests of 480 ticks from time 0
    // leave the start at 0 and the clock at 0.5, and they are written as a single span.
    if (!in_rest_) rest_start_ = seconds_;
    in_rest_ = true;
    seconds_ += Seconds(length);
    return 0;
  }
  void Finish() { CloseRest(true); }

 private:
  // 960 ticks make one beat of 60 / tempo seconds: at tempo 120, 960 ticks last 0.5 s and 480
  // ticks last 0.25 s.
  double Seconds(unsigned long ticks) const { return static_cast<double>(ticks) * 60.0 / (960.0 * tempo_); }

  void CloseRest(bool atEnd) {
    if (!in_rest_) return;
    in_rest_ = false;
    // A rest before the first note or at the end becomes "sil", and one between notes "pau". A
    // score made of rests alone gives one "sil".
    Add({atEnd || !after_note_ ? "sil" : "pau"}, rest_start_, seconds_, 0, false);
  }

  // Splits the span evenly among the phonemes and each share into five states. Two phonemes over 0
  // to 1 s end their states at 0.1 to 0.5 and at 0.6 to 1.0. An empty list adds nothing, though
  // AddNote still moves the clock on.
  void Add(const std::vector<std::string>& phonemes, double begin, double end, unsigned long language, bool note) {
    const size_t count = phonemes.size();
    for (size_t p = 0; p < count; ++p) {
      analysis_.phonemes.push_back(phonemes[p]);
      unsigned long boundary = 0;
      // Bit 1 marks a note's first phoneme and bit 2 its last. Three phonemes give 1, 0, 2; a
      // single one gives 3; rests stay 0.
      if (note) boundary = (p == 0 ? 1u : 0u) | (p + 1 == count ? 2u : 0u);
      analysis_.boundaries.push_back(boundary);
      analysis_.languages.push_back(language);
      for (int state = 1; state <= 5; ++state) {
        analysis_.timing.push_back(begin + (end - begin) * (static_cast<double>(p) + state / 5.0) / count);
      }
    }
  }

  Analysis& analysis_;
  double tempo_ = 120;
  double seconds_ = 0;
  double rest_start_ = 0;
  bool in_rest_ = false;
  bool after_note_ = false;
};

// Lays the forced values of stream 1 over the analysed timing, index by index. The result keeps
// the analysed length: surplus forced values are ignored, and a shorter list leaves the tail as
// analysed.
std::vector<double> TimingInForce(const SingerState& state) {
  std::vector<double> timing = state.analysis.timing;
  const auto forced = state.parameters.find(1);
  if (forced == state.parameters.end()) return timing;
  for (size_t i = 0; i < timing.size() && i < forced->second.size(); ++i) {
    if (forced->second[i] != DONT_OVERWRITE) timing[i] = forced->second[i];
  }
  return timing;
}

// The end of the timing in force, read without a copy.
double SongEndInForce(const SingerState& state) {
  const std::vector<double>& timing = state.analysis.timing;
  if (timing.empty()) return 0.0;
  const auto forced = state.parameters.find(1);
  const size_t last = timing.size() - 1;
  // Must follow the rule of TimingInForce for the last index, or renders in place and logged
  // renders would end at different times. Forced values that stop short of that index leave the
  // analysed end.
  if (forced != state.parameters.end() && last < forced->second.size() && forced->second[last] != DONT_OVERWRITE) {
    return forced->second[last];
  }
  return timing[last];
}

// A block's render on a host's audio thread: the ramp over the request's span into the caller's buffer, from the
// session as it is, or as it was at the last such render while a message-thread call holds it. The scripted
// statuses and short counts are left to the logged calls.
unsigned long RenderInPlace(const void* singer, const dwsinger2::ExclusiveSynthesizer::ICondition& request) {
  SingerState* state = InPlaceSingers().Find(singer);
  if (state == nullptr) return LOGIC_ERROR;
  {
    // Tried, not waited for, so a message-thread call in progress cannot hold up the audio thread.
    // On failure the held values from the last successful try are used; until there has been one,
    // held_initialized is false and the render returns LOGIC_ERROR.
    std::unique_lock<std::mutex> session(state->mutex, std::try_to_lock);
    if (session.owns_lock()) {
      state->held_initialized = state->initialized;
      state->held_sampling_frequency = state->sampling_frequency;
      state->held_song_end = SongEndInForce(*state);
    }
  }
  FakeEngine::Get().CountInPlaceRender();
  if (!state->held_initialized.load()) return LOGIC_ERROR;
  const double rate = static_cast<double>(state->held_sampling_frequency.load());
  const double beginTime = request.GetCondition().GetBeginTime();
  const double endTime = request.GetCondition().GetEndTime();
  // A negative begin means the start of the song and a negative end means its end. At 48000 Hz,
  // 0.5 to 1.0 s gives samples 24000 up to 48000, so 24000 of them.
  const auto first = static_cast<long long>(std::llround((beginTime >= 0 ? beginTime : 0.0) * rate));
  const auto last =
      static_cast<long long>(std::llround((endTime >= 0 ? endTime : state->held_song_end.load()) * rate));
  std::vector<double>* buffer = request.GetWaveformBuffer();
  if (buffer == nullptr) return SUCCESS;
  // A span that ends before it begins gives an empty buffer. Resizing allocates when the capacity
  // is too small, so the caller has to reserve enough beforehand for the render to stay free of
  // allocation.
  buffer->resize(static_cast<size_t>(std::max(last - first, 0LL)));
  // The ramp is indexed from the start of the song, not of the block, so adjoining blocks continue
  // one another.
  for (size_t i = 0; i < buffer->size(); ++i) (*buffer)[i] = FakeEngine::RampSample(first + static_cast<long long>(i));
  return SUCCESS;
}

// Writes a mono 16-bit PCM file. The integers go out in the machine's byte order, which matches
// the format on a little-endian host.
void WriteWav16(const std::string& path, const std::vector<double>& samples, unsigned long rate) {
  std::ofstream out(path, std::ios::binary);
  const auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out the first 8 bytes of the 44-byte header. Three samples give 6 data
  // bytes and a size of 42.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (double sample : samples) {
    // Clamped before the cast, since converting a double outside the 16-bit range is undefined:
    // 40000 becomes 32767. The ramp peaks at 9990 and passes unchanged.
    const double clamped = std::max(-32768.0, std::min(32767.0, std::round(sample)));
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(clamped)));
  }
}

// Renders the ramp over the request's span; the notifier may stop it, as may `stop`. The caller holds the
// session's mutex. An asynchronous render passes its lock as `released`: as the engine's worker does, it reads the
// session and then releases it before it tells the notifier anything.
void Render(SingerState& state, const dwsinger2::ExclusiveSynthesizer::ICondition& request, unsigned long status,
            const std::atomic<bool>* stop, std::unique_lock<std::mutex>* released) {
  // The render owns the notifier it creates and deletes it on return. It may be null, hence the
  // checks before each use.
  std::unique_ptr<dwsinger2::ISynthesisNotifier> notifier(request.CreateNotifier());
  const auto end = [&notifier](unsigned long code) {
    if (notifier) notifier->End(dwsinger2::StatusCode(static_cast<dwsinger2::StatusCode::Code>(code)));
  };
  // What the render needs from the session is copied here, because nothing in `state` is protected
  // by this lock once it is released.
  const bool initialized = state.initialized;
  const unsigned long samplingFrequency = state.sampling_frequency;
  const std::vector<double> timing = TimingInForce(state);
  // With the session released, a notifier on the worker can call getters that lock it without
  // blocking on its own thread.
  if (released != nullptr) released->unlock();
  // An uninitialized session reports End without Begin, whereas a scripted status below reports
  // Begin and then End with no samples.
  if (!initialized) {
    end(LOGIC_ERROR);
    return;
  }
  if (notifier) notifier->Begin(samplingFrequency);
  if (status != SUCCESS) {
    end(status);
    return;
  }
  const double rate = static_cast<double>(samplingFrequency);
  const double songEnd = timing.empty() ? 0.0 : timing.back();
  const double beginTime = request.GetCondition().GetBeginTime();
  const double endTime = request.GetCondition().GetEndTime();
  const auto first = static_cast<long long>(std::llround((beginTime >= 0 ? beginTime : 0.0) * rate));
  long long last = static_cast<long long>(std::llround((endTime >= 0 ? endTime : songEnd) * rate));
  const long long shortCount = FakeEngine::Get().ShortCount();
  // A scripted short count caps the render below the requested span; a negative one, the default,
  // means no cap.
  if (shortCount >= 0) last = std::min(last, first + shortCount);
  std::vector<double> rendered;
  size_t blockLength = BLOCK;
  for (long long position = first; position < last;) {
    if (stop != nullptr && stop->load()) break;
    std::vector<double> block;
    for (long long i = position; i < last && block.size() < blockLength; ++i) block.push_back(FakeEngine::RampSample(i));
    rendered.insert(rendered.end(), block.begin(), block.end());
    position += static_cast<long long>(block.size());
    if (notifier) {
      // The notifier's answer is the next block's length, and 0 ends the render. A span of 1200
      // samples with 512 returned each time arrives as 512, 512 and 176.
      blockLength = notifier->Synthesized(block);
      if (blockLength == 0) break;
    }
  }
  // Also reached after a stop: the buffer and the file then hold what was rendered so far, and End
  // still reports SUCCESS.
  if (std::vector<double>* buffer = request.GetWaveformBuffer()) *buffer = rendered;
  if (!request.GetSaveFilePath().empty()) WriteWav16(request.GetSaveFilePath(), rendered, samplingFrequency);
  end(SUCCESS);
}

// Raises the flag, waits for the worker, then lowers the flag so that the next render does not
// stop at once. Call it without the session's mutex, which a worker needs to get started, and not
// from the worker itself, which cannot join itself.
void StopWorker(SingerState& state) {
  state.stop = true;
  if (state.worker.joinable()) state.worker.join();
  state.stop = false;
}

}  // namespace

// The previous flag is kept and restored by the destructor, so scopes can be nested on one thread.
FakeEngine::AudioThreadScope::AudioThreadScope() : outer_(t_audio_thread) { t_audio_thread = true; }

FakeEngine::AudioThreadScope::~AudioThreadScope() { t_audio_thread = outer_; }

bool FakeEngine::OnAudioThread() { return t_audio_thread; }

FakeEngine& FakeEngine::Get() {
  static FakeEngine engine;
  return engine;
}

// Clears scripts, logs and counters but not the registries: existing singers, voices and analyzers
// keep their state.
void FakeEngine::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  counts_.clear();
  statuses_.clear();
  phonemes_.clear();
  timing_.clear();
  has_timing_ = false;
  curves_.clear();
  languages_ = {1};
  short_count_ = -1;
  lacking_.clear();
  analysed_notes_.clear();
  in_place_renders_ = 0;
  analyses_inside_updates_ = 0;
}

void FakeEngine::SetPhonemes(const std::string& lyric, std::vector<std::string> phonemes) {
  std::lock_guard<std::mutex> lock(mutex_);
  phonemes_[lyric] = std::move(phonemes);
}

void FakeEngine::SetTiming(std::vector<double> timing) {
  std::lock_guard<std::mutex> lock(mutex_);
  timing_ = std::move(timing);
  // A separate flag, so that an empty scripted timing differs from none at all.
  has_timing_ = true;
}

void FakeEngine::SetCurve(unsigned long id, std::vector<double> frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  curves_[id] = std::move(frames);
}

// `nth` counts from 1 since the last Reset, not from this call. If "Analyze" has already run
// twice, 3 is the next one.
void FakeEngine::SetStatus(const std::string& op, int nth, unsigned long status) {
  std::lock_guard<std::mutex> lock(mutex_);
  statuses_[op][nth] = status;
}

void FakeEngine::SetLanguages(std::vector<unsigned long> languages) {
  std::lock_guard<std::mutex> lock(mutex_);
  languages_ = std::move(languages);
}

void FakeEngine::SetShortCount(long long samples) {
  std::lock_guard<std::mutex> lock(mutex_);
  short_count_ = samples;
}

void FakeEngine::SetLackingStreams(std::vector<unsigned long> ids) {
  std::lock_guard<std::mutex> lock(mutex_);
  lacking_ = std::move(ids);
}

std::vector<FakeEngineCall> FakeEngine::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<FakeEngineCall> FakeEngine::Calls(const std::string& op) const {
  std::vector<FakeEngineCall> named;
  // Works on the copy returned by Calls(), which has already released the mutex; locking it here
  // as well would deadlock. Being a copy, its entries can be moved out.
  for (FakeEngineCall& call : Calls()) {
    if (call.op == op) named.push_back(std::move(call));
  }
  return named;
}

std::vector<FakeAnalysedNote> FakeEngine::AnalysedNotes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return analysed_notes_;
}

void FakeEngine::RecordAnalysedNote(FakeAnalysedNote note) {
  std::lock_guard<std::mutex> lock(mutex_);
  analysed_notes_.push_back(std::move(note));
}

// Runs 0, 10, 20 up to 9990 and starts over after 1000 samples, so index 1003 gives 30. A sample's
// value thus reveals its position modulo 1000.
double FakeEngine::RampSample(long long index) { return static_cast<double>(index % 1000) * 10.0; }

// Logging, counting and looking up the status share one lock, so the nth count matches the nth
// entry of that name in the log. A call scripted to fail is logged too.
unsigned long FakeEngine::Enter(const std::string& op, std::vector<double> numbers) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back({op, std::move(numbers)});
  const int nth = ++counts_[op];
  const auto scripted = statuses_.find(op);
  if (scripted == statuses_.end()) return SUCCESS;
  const auto status = scripted->second.find(nth);
  return status == scripted->second.end() ? SUCCESS : status->second;
}

std::vector<std::string> FakeEngine::PhonemesOf(const std::string& lyric) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto scripted = phonemes_.find(lyric);
  if (scripted != phonemes_.end()) return scripted->second;
  // An unscripted lyric gives one phoneme per byte: "la" becomes "l" and "a", a multi-byte
  // character is split, and an empty lyric gives none.
  std::vector<std::string> letters;
  for (char letter : lyric) letters.emplace_back(1, letter);
  return letters;
}

// Leaves `timing` untouched when nothing is scripted; SetScore relies on that to keep the analysed
// times.
bool FakeEngine::ScriptedTiming(std::vector<double>& timing) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (has_timing_) timing = timing_;
  return has_timing_;
}

bool FakeEngine::Curve(unsigned long id, std::vector<double>& frames) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto curve = curves_.find(id);
  if (curve == curves_.end()) return false;
  frames = curve->second;
  return true;
}

std::vector<unsigned long> FakeEngine::Languages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return languages_;
}

long long FakeEngine::ShortCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return short_count_;
}

bool FakeEngine::Lacks(unsigned long id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::find(lacking_.begin(), lacking_.end(), id) != lacking_.end();
}

// Reads the session without logging a call. The timing includes forced values, while `parameters`
// holds them as they were set.
FakeSingerView ViewOf(const dwsinger2::DWSinger& singer) {
  const std::shared_ptr<SingerState> state = Singers().Of(&singer);
  std::lock_guard<std::mutex> lock(state->mutex);
  return {state->initialized, TimingInForce(*state), state->parameters};
}

}  // namespace dwtest

namespace dwsinger2 {

using dwtest::FakeEngine;

// ---- DWNeuralVoice

DWNeuralVoice::DWNeuralVoice() { dwtest::Voices().Of(this); }
DWNeuralVoice::~DWNeuralVoice() { dwtest::Voices().Drop(this); }

unsigned long DWNeuralVoice::Load(const std::string& voice_path, const std::vector<std::string>& library_folders) {
  return Load(voice_path, std::string(), library_folders);
}

unsigned long DWNeuralVoice::Load(const std::string& voice_path, const std::string&, const std::vector<std::string>&) {
  const unsigned long status = FakeEngine::Get().Enter("VoiceLoad");
  const bool exists = std::ifstream(voice_path).good();
  // A scripted status wins over the file check, and a file that cannot be opened gives 2. A failed
  // load also unloads a voice that was loaded before.
  const unsigned long result = status != 0 ? status : (exists ? 0 : 2);
  dwtest::Voices().Of(this)->loaded = result == 0;
  return result;
}

void DWNeuralVoice::GetLanguages(std::vector<unsigned long>& languages) const {
  languages.clear();
  if (dwtest::Voices().Of(this)->loaded) languages = FakeEngine::Get().Languages();
}

void DWNeuralVoice::Clear() {
  FakeEngine::Get().Enter("VoiceClear");
  dwtest::Voices().Of(this)->loaded = false;
}

// ---- DWVoiceSet: loads any set of existing files, as the fake neural voice does.

DWVoiceSet::DWVoiceSet() { dwtest::Voices().Of(this); }
DWVoiceSet::~DWVoiceSet() { dwtest::Voices().Drop(this); }

unsigned long DWVoiceSet::Load(const std::vector<std::string>& paths) {
  const unsigned long status = FakeEngine::Get().Enter("VoiceSetLoad");
  // The test for an empty list is needed because all_of is true for an empty range.
  const bool exist = !paths.empty() && std::all_of(paths.begin(), paths.end(), [](const std::string& path) {
    return std::ifstream(path).good();
  });
  const unsigned long result = status != 0 ? status : (exist ? 0 : 2);
  dwtest::Voices().Of(this)->loaded = result == 0;
  return result;
}

void DWVoiceSet::Clear() { dwtest::Voices().Of(this)->loaded = false; }

// ---- DWAnalyzedScore

DWAnalyzedScore::DWAnalyzedScore() { dwtest::Analyses().Of(this); }
DWAnalyzedScore::~DWAnalyzedScore() { dwtest::Analyses().Drop(this); }

void DWAnalyzedScore::Clear() { *dwtest::Analyses().Of(this) = {}; }

void DWAnalyzedScore::GetPhonemeSequence(std::vector<std::string>& phonemes, bool) const {
  phonemes = dwtest::Analyses().Of(this)->phonemes;
}

void DWAnalyzedScore::GetLanguageSequence(std::vector<unsigned long>& languages) const {
  languages = dwtest::Analyses().Of(this)->languages;
}

void DWAnalyzedScore::GetNoteBoundarySequence(std::vector<unsigned long>& boundaries) const {
  boundaries = dwtest::Analyses().Of(this)->boundaries;
}

// ---- DWAnalyzer

DWAnalyzer::DWAnalyzer() { dwtest::Analyzers().Of(this); }
DWAnalyzer::~DWAnalyzer() { dwtest::Analyzers().Drop(this); }

unsigned long DWAnalyzer::Load(const std::string&, const std::string&, const std::string&) {
  const unsigned long status = FakeEngine::Get().Enter("AnalyzerLoad");
  dwtest::Analyzers().Of(this)->loaded = status == 0;
  // Whatever failure is scripted, the caller sees 5.
  return status == 0 ? 0 : 5;
}

unsigned long DWAnalyzer::Load(const std::string&, const std::vector<Resource>&, const unsigned char*, size_t) {
  // Both overloads log the same name, so they share one count for scripted statuses.
  const unsigned long status = FakeEngine::Get().Enter("AnalyzerLoad");
  dwtest::Analyzers().Of(this)->loaded = status == 0;
  return status == 0 ? 0 : 5;
}

unsigned long DWAnalyzer::Analyze(const DWScore& score, DWAnalyzedScore& analyzed) const {
  const unsigned long status = FakeEngine::Get().Enter("Analyze");
  // Counted before the checks, so refused analyses are included.
  FakeEngine::Get().CountAnalysis();
  if (status != 0) return status;
  if (!dwtest::Analyzers().Of(this)->loaded) return 5;
  dwtest::Analysis analysis;
  dwtest::AnalysisSink sink(analysis);
  // The result is stored after the copy succeeds, so a failure leaves `analyzed` with its earlier
  // content.
  if (score.CopyTo(sink) != 0) return 5;
  sink.Finish();
  *dwtest::Analyses().Of(&analyzed) = analysis;
  return 0;
}

void DWAnalyzer::Clear() {
  FakeEngine::Get().Enter("AnalyzerClear");
  dwtest::Analyzers().Of(this)->loaded = false;
}

// ---- DWSinger

DWSinger::DWSinger() { dwtest::InPlaceSingers().Add(this, dwtest::Singers().Of(this).get()); }

// The order matters: the singer is first hidden from renders in place, then its worker is joined,
// and the state is dropped last, because asking the registry for it after the drop would create a
// fresh one.
DWSinger::~DWSinger() {
  dwtest::InPlaceSingers().Remove(this);
  dwtest::StopWorker(*dwtest::Singers().Of(this));
  dwtest::Singers().Drop(this);
}

namespace {

// Logs the call, stops a running render and holds the session; the scripted status, else `call`'s result.
template <typename Call>
unsigned long Changing(const DWSinger* singer, const std::string& op, std::vector<double> numbers, Call call) {
  const unsigned long status = FakeEngine::Get().Enter(op, std::move(numbers));
  const std::shared_ptr<dwtest::SingerState> state = dwtest::Singers().Of(singer);
  // Done before the lock, because a worker that has not yet read the session waits for this same
  // mutex and could not be joined.
  dwtest::StopWorker(*state);
  std::lock_guard<std::mutex> lock(state->mutex);
  // Inside an open update the change is just noted, and EndUpdate counts once for the whole group.
  // This comes before the status check, so a refused call counts as well.
  if (state->update_depth > 0) {
    state->update_changed = true;
  } else {
    ++state->updates;
  }
  if (status != 0) return status;
  // Runs with the session locked, so `call` must not use a method that locks it again.
  return call(*state);
}

// Throws until the singer is initialized, since a returned number could not signal the error. The
// result of Enter is dropped: a status scripted for a getter has no effect.
double Getter(const DWSinger* singer, const std::string& name, double initial) {
  FakeEngine::Get().Enter("Get" + name);
  const std::shared_ptr<dwtest::SingerState> state = dwtest::Singers().Of(singer);
  std::lock_guard<std::mutex> lock(state->mutex);
  if (!state->initialized) throw std::logic_error("Synthesizer is not initialized.");
  const auto value = state->globals.find(name);
  return value == state->globals.end() ? initial : value->second;
}

unsigned long Setter(DWSinger* singer, const std::string& name, double value) {
  return Changing(singer, "Set" + name, {value}, [&](dwtest::SingerState& state) {
    if (!state.initialized) return dwtest::LOGIC_ERROR;
    state.globals[name] = value;
    return dwtest::SUCCESS;
  });
}

}  // namespace

unsigned long DWSinger::Initialize(const DWNeuralVoice& voice, bool use_given_excitation) {
  const bool loaded = dwtest::Voices().Of(&voice)->loaded;
  return Changing(this, "Initialize", {use_given_excitation ? 1.0 : 0.0}, [&](dwtest::SingerState& state) {
    if (!loaded) return dwtest::LOGIC_ERROR;
    // Starting over drops the score and the forced parameters; globals, interpolation ratios and
    // the sampling frequency carry over from before.
    state.initialized = true;
    state.analysis = {};
    state.parameters.clear();
    return dwtest::SUCCESS;
  });
}

unsigned long DWSinger::Initialize(const DWVoiceSet& voices) {
  const bool loaded = dwtest::Voices().Of(&voices)->loaded;
  return Changing(this, "InitializeVoiceSet", {}, [&](dwtest::SingerState& state) {
    if (!loaded) return dwtest::LOGIC_ERROR;
    state.initialized = true;
    state.analysis = {};
    state.parameters.clear();
    return dwtest::SUCCESS;
  });
}

unsigned long DWSinger::Finalize() {
  return Changing(this, "Finalize", {}, [](dwtest::SingerState& state) {
    state.initialized = false;
    state.analysis = {};
    state.parameters.clear();
    return dwtest::SUCCESS;
  });
}

void DWSinger::ReleaseCache() { FakeEngine::Get().Enter("ReleaseCache"); }

unsigned long DWSinger::SetScore(const DWAnalyzedScore& score) {
  // Copied before the session is locked, so the singer does not depend on the score object
  // afterwards.
  const dwtest::Analysis analysis = *dwtest::Analyses().Of(&score);
  return Changing(this, "SetScore", {}, [&](dwtest::SingerState& state) {
    if (!state.initialized) return dwtest::LOGIC_ERROR;
    state.analysis = analysis;
    // Scripted timing, if there is one, replaces the analysed times but leaves phonemes,
    // boundaries and languages alone.
    FakeEngine::Get().ScriptedTiming(state.analysis.timing);
    // Timing forced for the previous score would land on the new one's states, so it is dropped.
    // Other forced streams stay.
    state.parameters.erase(1);
    return dwtest::SUCCESS;
  });
}

unsigned long DWSinger::ApplyUpdate(DWSongUpdate& update) {
  update.statuses_.assign(update.items_.size(), 6);
  BeginUpdate();
  // The score goes first because SetScore erases stream 1; a timing item applied before it would
  // be lost.
  unsigned long result = update.score_ != nullptr ? SetScore(*update.score_) : 0;
  for (std::size_t i = 0; i < update.items_.size(); ++i) {
    const DWSongUpdate::Item& item = update.items_[i];
    update.statuses_[i] = item.set ? SetParameters(item.id, item.values) : UnsetParameters(item.id);
    // The first failure becomes the result, but later items are still applied and keep their own
    // statuses.
    if (result == 0) result = update.statuses_[i];
  }
  EndUpdate();
  return result;
}

void DWSinger::BeginUpdate() {
  const std::shared_ptr<dwtest::SingerState> state = dwtest::Singers().Of(this);
  std::lock_guard<std::mutex> lock(state->mutex);
  // Only the outermost Begin tells the engine that an update is open.
  if (state->update_depth++ == 0) dwtest::FakeEngine::Get().UpdateOpened();
}

void DWSinger::EndUpdate() {
  const std::shared_ptr<dwtest::SingerState> state = dwtest::Singers().Of(this);
  std::lock_guard<std::mutex> lock(state->mutex);
  // An unmatched call is ignored and an inner one just lowers the depth. Three changes within
  // nested updates therefore add one to the count when the outermost closes, and an update without
  // changes adds nothing.
  if (state->update_depth == 0 || --state->update_depth > 0) return;
  dwtest::FakeEngine::Get().UpdateClosed();
  if (state->update_changed) ++state->updates;
  state->update_changed = false;
}

std::uint64_t DWSinger::GetUpdateCount() const {
  const std::shared_ptr<dwtest::SingerState> state = dwtest::Singers().Of(this);
  std::lock_guard<std::mutex> lock(state->mutex);
  return state->updates;
}

// The fake cuts no render: it renders no phrase and keeps none.
std::uint64_t DWSinger::GetPhraseRenderCount() const { return 0; }

std::uint64_t DWSinger::GetPhraseCacheHitCount() const { return 0; }

// The fake renders each block when it is asked: there is nothing to make ahead.
unsigned long DWSinger::Prefetch(double seconds) { return seconds < 0 ? dwtest::INVALID_INPUT : dwtest::SUCCESS; }

bool DWSinger::IsPrefetched() { return true; }

unsigned long DWSinger::SetGlobalInterpolationRatio(const std::vector<double>& ratios, bool timbre) {
  return Changing(this, "SetGlobalInterpolationRatio", {timbre ? 1.0 : 0.0}, [&](dwtest::SingerState& state) {
    if (!state.initialized) return dwtest::LOGIC_ERROR;
    state.ratios[timbre] = ratios;
    return dwtest::SUCCESS;
  });
}

unsigned long DWSinger::GetGlobalInterpolationRatio(std::vector<double>& ratios, bool timbre) const {
  const unsigned long status = FakeEngine::Get().Enter("GetGlobalInterpolationRatio", {timbre ? 1.0 : 0.0});
  if (status != 0) return status;
  const std::shared_ptr<dwtest::SingerState> state = dwtest::Singers().Of(this);
  std::lock_guard<std::mutex> lock(state->mutex);
  if (!state->initialized) return dwtest::LOGIC_ERROR;
  // Ratios that were not set for this flag come back as an empty vector.
  ratios = state->ratios[timbre];
  return 0;
}

unsigned long DWSinger::SetGlobalAlphaShift(double value) { return Setter(this, "GlobalAlphaShift", value); }
unsigned long DWSinger::SetGlobalC0Shift(double value) { return Setter(this, "GlobalC0Shift", value); }
unsigned long DWSinger::SetGlobalLogF0Shift(double value) { return Setter(this, "GlobalLogF0Shift", value); }
unsigned long DWSinger::SetGlobalVibratoAmplitudeRatio(double value) {
  return Setter(this, "GlobalVibratoAmplitudeRatio", value);
}
unsigned long DWSinger::SetGlobalVibratoFrequencyRatio(double value) {
  return Setter(this, "GlobalVibratoFrequencyRatio", value);
}
unsigned long DWSinger::SetGlobalHuskyShift(double value) { return Setter(this, "GlobalHuskyShift", value); }
unsigned long DWSinger::SetGlobalTuneShift(double value) { return Setter(this, "GlobalTuneShift", value); }
// Shares its stored value and its logged name with SetGlobalTuneShift, so either getter returns
// what either setter last stored.
unsigned long DWSinger::SetGlobalPitchTune(double value) { return Setter(this, "GlobalTuneShift", value); }
double DWSinger::GetGlobalAlphaShift() const { return Getter(this, "GlobalAlphaShift", 0); }
double DWSinger::GetGlobalC0Shift() const { return Getter(this, "GlobalC0Shift", 0); }
double DWSinger::GetGlobalLogF0Shift() const { return Getter(this, "GlobalLogF0Shift", 0); }
// The two vibrato ratios default to 1, the neutral factor, and the other globals to 0.
double DWSinger::GetGlobalVibratoAmplitudeRatio() const { return Getter(this, "GlobalVibratoAmplitudeRatio", 1); }
double DWSinger::GetGlobalVibratoFrequencyRatio() const { return Getter(this, "GlobalVibratoFrequencyRatio", 1); }
double DWSinger::GetGlobalHuskyShift() const { return Getter(this, "GlobalHuskyShift", 0); }
double DWSinger::GetGlobalTuneShift() const { return Getter(this, "GlobalTuneShift", 0); }
double DWSinger::GetGlobalPitchTune() const { return Getter(this, "GlobalTuneShift", 0); }
unsigned long DWSinger::SetGlobalTimingTune(double value) { return Setter(this, "GlobalTimingTune", value); }
double DWSinger::GetGlobalTimingTune() const { return Getter(this, "GlobalTimingTune", 0); }
unsigned long DWSinger::SetVocoderLogF0Shift(double value) { return Setter(this, "VocoderLogF0Shift", value); }
double DWSinger::GetVocoderLogF0Shift() const { return Getter(this, "VocoderLogF0Shift", 0); }

unsigned long DWSinger::SetSamplingFrequency(unsigned long rate) {
  return Changing(this, "SetSamplingFrequency", {static_cast<double>(rate)}, [&](dwtest::SingerState& state) {
    if (!state.initialized) return dwtest::LOGIC_ERROR;
    state.sampling_frequency = rate;
    return dwtest::SUCCESS;
  });
}

unsigned long DWSinger::GetSamplingFrequency() const {
  FakeEngine::Get().Enter("GetSamplingFrequency");
  const std::shared_ptr<dwtest::SingerState> state = dwtest::Singers().Of(this);
  std::lock_guard<std::mutex> lock(state->mutex);
  if (!state->initialized) throw std::logic_error("Resampler is not initialized.");
  return state->sampling_frequency;
}

unsigned long DWSinger::GetParameters(unsigned long id, std::vector<double>& values, double begin_seconds,
                                      double end_seconds, bool generate) {
  const unsigned long status = FakeEngine::Get().Enter(
      "GetParameters", {static_cast<double>(id), begin_seconds, end_seconds, generate ? 1.0 : 0.0});
  if (status != 0) return status;
  const std::shared_ptr<dwtest::SingerState> state = dwtest::Singers().Of(this);
  std::lock_guard<std::mutex> lock(state->mutex);
  if (!state->initialized) return dwtest::LOGIC_ERROR;
  const dwtest::Level level = dwtest::LevelOf(id);
  if (level == dwtest::Level::NONE) return dwtest::INVALID_INPUT;
  if (level != dwtest::Level::FRAME) {
    // Phoneme and state streams come back whole, so a window on them is refused.
    if (begin_seconds != dwtest::NO_WINDOW || end_seconds != dwtest::NO_WINDOW) return dwtest::INVALID_INPUT;
    if (id == 1) {
      values = dwtest::TimingInForce(*state);
    } else {
      values = state->parameters[id];
    }
    return 0;
  }
  std::vector<double> frames;
  // Frame streams read the scripted curve, not what SetParameters stored. Without a script the
  // result is empty, and `generate` is merely logged.
  FakeEngine::Get().Curve(id, frames);
  // Frame f covers [f, f + 1) frame periods: the window takes the frames it touches.
  const auto frameAt = [](double seconds, bool end) {
    if (seconds <= 0) return size_t{0};
    const double frame = seconds / dwtest::FRAME_PERIOD;
    // The begin rounds down and the end up. A window from 0.012 to 0.021 s covers 2.4 to 4.2
    // periods, so it takes frames 2, 3 and 4.
    return static_cast<size_t>(end ? std::ceil(frame) : std::floor(frame));
  };
  const size_t first = std::min(frameAt(begin_seconds, false), frames.size());
  const size_t last = end_seconds <= 0 ? frames.size() : std::min(frameAt(end_seconds, true), frames.size());
  // The larger bound is used as the end, so a window that closes before it opens gives an empty
  // result instead of an invalid range.
  values.assign(frames.begin() + static_cast<std::ptrdiff_t>(first),
                frames.begin() + static_cast<std::ptrdiff_t>(std::max(first, last)));
  return 0;
}

unsigned long DWSinger::SetParameters(unsigned long id, const std::vector<double>& values) {
  return Changing(this, "SetParameters", {static_cast<double>(id)}, [&](dwtest::SingerState& state) {
    if (!state.initialized) return dwtest::LOGIC_ERROR;
    if (dwtest::LevelOf(id) == dwtest::Level::NONE || FakeEngine::Get().Lacks(id)) return dwtest::INVALID_INPUT;
    state.parameters[id] = values;
    return dwtest::SUCCESS;
  });
}

unsigned long DWSinger::UnsetParameters(unsigned long id) {
  return Changing(this, "UnsetParameters", {static_cast<double>(id)}, [&](dwtest::SingerState& state) {
    if (!state.initialized) return dwtest::LOGIC_ERROR;
    if (dwtest::LevelOf(id) == dwtest::Level::NONE) return dwtest::INVALID_INPUT;
    // Unsetting a stream the voice lacks gives UNKNOWN_ERROR, while setting it gives
    // INVALID_INPUT.
    if (FakeEngine::Get().Lacks(id)) return dwtest::UNKNOWN_ERROR;
    state.parameters.erase(id);
    return dwtest::SUCCESS;
  });
}

unsigned long DWSinger::Synthesize(DWSynthCondition& condition, bool asynchronous) {
  // Branches off before Enter, which locks and allocates; the render is counted but not logged.
  if (!asynchronous && FakeEngine::OnAudioThread()) return dwtest::RenderInPlace(this, condition.impl_->condition_);
  const unsigned long status = FakeEngine::Get().Enter("Synthesize", {asynchronous ? 1.0 : 0.0});
  const std::shared_ptr<dwtest::SingerState> state = dwtest::Singers().Of(this);
  // A new render ends the one still running, even if the new one is then refused.
  dwtest::StopWorker(*state);
  const auto& request = condition.impl_->condition_;
  // A given excitation is logged whole ("Excitation").
  if (request.GetExcitation() != nullptr) FakeEngine::Get().Enter("Excitation", *request.GetExcitation());
  if (!asynchronous) {
    std::lock_guard<std::mutex> lock(state->mutex);
    // A direct render refuses by its return value, without creating a notifier; an uninitialized
    // session takes precedence over a scripted status.
    if (!state->initialized) return dwtest::LOGIC_ERROR;
    if (status != 0) return status;
    // No stop flag is passed, so Stop from another thread does not cut a direct render. The
    // session also stays locked throughout: a notifier that calls a method locking it would block
    // on its own thread.
    dwtest::Render(*state, request, status, nullptr, nullptr);
    return 0;
  }
  // A render into a file logs its type ("SaveFile"); a scripted status there refuses the start.
  if (!request.GetSaveFilePath().empty()) {
    const unsigned long refused =
        FakeEngine::Get().Enter("SaveFile", {static_cast<double>(request.GetSaveFileType())});
    if (refused != 0) return refused;
  }
  // The request is read now; its notifier and buffer stay the caller's until the render ends.
  auto copy = std::make_shared<ExclusiveSynthesizer::Condition<IDWNotifier, NotifierAdapter>>(request);
  // The closure shares the state and the copied request. An uninitialized session or a status
  // scripted for "Synthesize" reaches the caller through the notifier's End, since the call itself
  // returns 0 once the worker is started.
  state->worker = std::thread([state, copy, status] {
    std::unique_lock<std::mutex> lock(state->mutex);
    dwtest::Render(*state, *copy, status, &state->stop, &lock);
  });
  return 0;
}

// The fake renders whole: a render ahead gains nothing.
double DWSinger::CutRenderStart(double) { return -1; }

unsigned long DWSinger::Stop() {
  if (FakeEngine::OnAudioThread()) {
    // On an audio thread the flag is raised without joining or logging, as both could block. It
    // stays up until the next StopWorker, which Synthesize runs before it starts a worker.
    if (dwtest::SingerState* state = dwtest::InPlaceSingers().Find(this)) state->stop = true;
    return 0;
  }
  const std::shared_ptr<dwtest::SingerState> state = dwtest::Singers().Of(this);
  // Requested before the call is logged, so that a render a test holds until it sees "Stop" then stops.
  state->stop = true;
  const unsigned long status = FakeEngine::Get().Enter("Stop");
  // After this the worker has finished, so no further notifier calls come from it.
  dwtest::StopWorker(*state);
  return status;
}

}  // namespace dwsinger2
