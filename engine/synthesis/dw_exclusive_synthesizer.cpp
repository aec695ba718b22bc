#include "engine/synthesis/dw_exclusive_synthesizer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <utility>

#include "engine/foundation/dw_exception_status.h"

namespace dwsinger2 {
namespace {

// Passes each block on and ends the synthesis after the block being rendered once stopped. The flag is an
// atomic, so that a real-time render's blocks take no lock.
class StopNotifier : public SynthesizerEntity::INotifier {
 public:
  explicit StopNotifier(ISynthesisNotifier* downstream) : downstream_(downstream) {}

  void SetStopFlag() { stop_.store(true, std::memory_order_release); }

  unsigned long Synthesized(const std::vector<double>& block) override {
    const unsigned long result = downstream_ != nullptr ? downstream_->Synthesized(block) : block.size();
    if (result == 0) return 0;
    return stop_.load(std::memory_order_acquire) ? 0 : result;
  }

 private:
  ISynthesisNotifier* downstream_;
  std::atomic<bool> stop_{false};
};

// Keeps the status a synchronous synthesis ended with. A synchronous synthesis runs on its caller's thread
// only, so the notifier needs no lock.
class SimpleNotifier : public ISynthesisBeginEndNotifier {
 public:
  void Begin(unsigned long) override {}
  void End(const StatusCode& status) override { status_ = status; }
  StatusCode GetStatusCode() const { return status_; }

 private:
  StatusCode status_;
};

// With `pause`, the entity's workers paused from construction until Resume or destruction, whichever comes first.
class PausedWorkers {
 public:
  PausedWorkers(SynthesizerEntity& entity, bool pause) : entity_(entity), paused_(pause) {
    if (!pause) return;
    try {
      entity_.PauseWorkers();
    } catch (...) {
      entity_.ResumeWorkers();
      throw;
    }
  }
  ~PausedWorkers() { Resume(); }
  PausedWorkers(const PausedWorkers&) = delete;
  PausedWorkers& operator=(const PausedWorkers&) = delete;
  void Resume() {
    if (paused_) entity_.ResumeWorkers();
    paused_ = false;
  }
  // Leaves the workers paused past destruction: their owner resumes them.
  void Keep() { paused_ = false; }

 private:
  SynthesizerEntity& entity_;
  bool paused_;
};

std::int64_t Nanoseconds(std::chrono::steady_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// What a call is taken to hold the session for, at the least, so that it begins where it ends before the next
// real-time block: a new label about as long as the longest a song's label has taken, any other call about as long as
// a parameter read takes now and then.
constexpr std::chrono::nanoseconds LEAST_LABEL_HOLD = std::chrono::milliseconds(1);
constexpr std::chrono::nanoseconds LEAST_HOLD = std::chrono::microseconds(500);
// A hold that fits no period: the call begins as a render on time ends.
constexpr std::chrono::nanoseconds WHOLE_PERIOD = std::chrono::nanoseconds::max();

// One synthesis: a copy of the request wired to the entity's render loop and the notifiers.
class SynthesisProcess : public IDWProcess {
 public:
  SynthesisProcess(SynthesizerEntity& entity, const ExclusiveSynthesizer::ICondition& request,
                   ISynthesisBeginEndNotifier* begin_end)
      : entity_(entity), begin_end_(begin_end), stop_(&synthesis_.GetNotifierManager()) {
    SynthesizerEntity::Condition& condition = synthesis_.GetCondition();
    SynthesisCondition::NotifierManager& manager = synthesis_.GetNotifierManager();
    condition.SetBlockFlag(!request.GetNonBlockFlag());
    if (request.GetCondition().GetBeginTime() >= 0) condition.SetBeginTime(request.GetCondition().GetBeginTime());
    if (request.GetCondition().GetEndTime() >= 0) condition.SetEndTime(request.GetCondition().GetEndTime());
    if (request.GetWaveformBuffer() != nullptr) manager.SetWaveformBuffer(*request.GetWaveformBuffer());
    condition.SetExcitation(request.GetExcitation());
    if (!request.GetSaveFilePath().empty()) manager.SetSaveFilePath(request.GetSaveFilePath(), request.GetSaveFileType());
    manager.SetMasterVolume(request.GetMasterVolume());
    user_.reset(request.CreateNotifier());
    if (user_) manager.SetUserNotifier(*user_);
  }

  void Run() override {
    Render([this] { return entity_.GetSamplingFrequency(); },
           [this] { entity_.Synthesize(synthesis_.GetCondition(), stop_); });
  }
  // A real-time render while a change holds the session: the output the entity holds, without its lock.
  void RunHeld() {
    Render([this] { return entity_.GetOutputRate(); }, [this] { entity_.PlayHeld(synthesis_.GetCondition(), stop_); });
  }

  void Stop() override { stop_.SetStopFlag(); }

 private:
  // Tells the notifiers the rate, runs the body and tells them how it ended.
  template <typename Rate, typename Body>
  void Render(Rate rate, Body body) {
    StatusCode status;
    SynthesisCondition::NotifierManager& manager = synthesis_.GetNotifierManager();
    try {
      const unsigned long sampling_frequency = rate();
      if (begin_end_ != nullptr) begin_end_->Begin(sampling_frequency);
      manager.Begin(sampling_frequency);
      body();
    } catch (...) {
      status = StatusOfCurrentException();
    }
    try {
      manager.End(status);
    } catch (...) {
      // A synthesis whose file could not be completed has failed.
      if (status == StatusCode::CODE_SUCCESS) status = StatusOfCurrentException();
    }
    try {
      if (begin_end_ != nullptr) begin_end_->End(status);
    } catch (...) {
      // A failing notifier at the end has nobody left to tell.
    }
  }

  SynthesizerEntity& entity_;
  SynthesisCondition synthesis_;
  std::unique_ptr<ISynthesisNotifier> user_;
  ISynthesisBeginEndNotifier* begin_end_;
  StopNotifier stop_;
};

// A synchronous synthesis on the calling thread, the session held; its outcome.
StatusCode RenderHere(SynthesizerEntity& entity, const ExclusiveSynthesizer::ICondition& request) {
  SimpleNotifier outcome;
  SynthesisProcess process(entity, request, &outcome);
  process.Run();
  return outcome.GetStatusCode();
}

}  // namespace

void ExclusiveSynthesizer::RealtimeRenders::Ended(std::chrono::steady_clock::time_point start, bool excitation) {
  const std::int64_t begun = Nanoseconds(start);
  const std::int64_t end = Nanoseconds(std::chrono::steady_clock::now());
  if (last_start_ > 0) intervals_[interval_count_++ % INTERVALS] = begun - last_start_;
  last_start_ = begun;
  std::int64_t period = 0;
  if (const std::size_t kept = std::min(interval_count_, INTERVALS); kept > 0) {
    std::array<std::int64_t, INTERVALS> sorted = intervals_;
    std::nth_element(sorted.begin(), sorted.begin() + kept / 2, sorted.begin() + kept);
    period = sorted[kept / 2];
  }
  // A render that starts later than a period after the last one was due leaves the time it was due on the grid: the
  // device owes the renders it missed and plays them at once, each less late than the one before. One about as late
  // as the late one before it is not catching up: the device plays on from a new time. A 64th of a period lets the
  // times follow a device slower than the clock.
  const std::int64_t expected = grid_ + period + period / 64;
  const std::int64_t lateness = grid_ > 0 && period > 0 ? std::max<std::int64_t>(begun - expected, 0) : 0;
  const bool moved = lateness_ > 0 && lateness > 0 && std::abs(lateness - lateness_) < period / 4;
  const bool late = lateness > 0 && !moved;
  grid_ = late ? expected : begun;
  lateness_ = late ? lateness : 0;
  end_.store(end, std::memory_order_relaxed);
  busy_.store(end - begun, std::memory_order_relaxed);
  period_.store(period, std::memory_order_relaxed);
  due_.store(grid_ + period, std::memory_order_relaxed);
  on_time_.store(!late, std::memory_order_relaxed);
  excitation_.store(excitation, std::memory_order_relaxed);
  ended_.fetch_add(1, std::memory_order_release);
}

void ExclusiveSynthesizer::RealtimeRenders::AwaitRoomFor(std::chrono::nanoseconds hold) const {
  std::int64_t give_up = 0;
  for (;;) {
    const std::uint64_t ended = ended_.load(std::memory_order_acquire);
    if (!excitation_.load(std::memory_order_relaxed)) return;
    const std::int64_t period = period_.load(std::memory_order_relaxed);
    const std::int64_t now = Nanoseconds(std::chrono::steady_clock::now());
    const std::int64_t last_end = end_.load(std::memory_order_relaxed);
    // Nothing plays in real time: no render ended within four periods. A device kept from running for less than that
    // plays the renders it owes as soon as it runs again.
    const std::int64_t stopped = last_end + 4 * period;
    if (period <= 0 || now < last_end || now > stopped) return;
    // What a render on time leaves of the period, less an eighth for the clock's and the device's jitter.
    const std::int64_t left = period - busy_.load(std::memory_order_relaxed);
    const std::int64_t needed = std::min<std::int64_t>(hold.count(), left - left / 8);
    if (needed < due_.load(std::memory_order_relaxed) - now) return;
    // After two periods without room the call begins as a render on time ends, whether it leaves the room or not;
    // after eight, as any render ends.
    if (give_up == 0) {
      give_up = now + 2 * period;
    } else if (now >= give_up && (on_time_.load(std::memory_order_relaxed) || now >= give_up + 6 * period)) {
      return;
    }
    while (ended_.load(std::memory_order_acquire) == ended) {
      if (Nanoseconds(std::chrono::steady_clock::now()) > stopped) return;
      std::this_thread::yield();
    }
  }
}

ExclusiveSynthesizer::~ExclusiveSynthesizer() { Finish(); }

void ExclusiveSynthesizer::BeginUpdate() {
  if (InMyUpdate()) {
    ++update_.depth;
    return;
  }
  update_.depth = 1;
  update_owner_.store(std::this_thread::get_id(), std::memory_order_release);
}

void ExclusiveSynthesizer::TakeForUpdate() {
  if (update_.taken) return;
  std::unique_lock<std::mutex> calls(call_mutex_);
  // A new label may come in the update: its workers' running passes end before the session is taken, as for a label
  // set alone.
  PausedWorkers paused(entity_, true);
  realtime_.AwaitRoomFor(std::max(label_hold_ + label_hold_ / 2, LEAST_LABEL_HOLD));
  std::unique_lock<std::mutex> session(mutex_);
  const auto taken = std::chrono::steady_clock::now();
  StopMyself(session);
  update_.calls = std::move(calls);
  update_.session = std::move(session);
  update_.taken_at = taken;
  update_.taken = true;
  update_.paused = true;
  paused.Keep();
}

void ExclusiveSynthesizer::EndUpdate() {
  if (!InMyUpdate() || --update_.depth > 0) return;
  update_owner_.store(std::thread::id(), std::memory_order_release);
  OpenUpdate update = std::move(update_);
  update_ = OpenUpdate();
  if (!update.taken) return;
  try {
    if (update.paused) entity_.ResumeWorkers();
    if (update.changed) entity_.PrefetchPlayPosition();
  } catch (...) {
    // The next block meets the failure in its own render.
  }
  if (update.changed) update_count_.fetch_add(1, std::memory_order_relaxed);
  if (update.label) label_hold_ = std::chrono::steady_clock::now() - update.taken_at;
}

std::unique_lock<std::mutex> ExclusiveSynthesizer::ReadLock() const {
  if (InMyTake()) return {};
  return std::unique_lock<std::mutex>(mutex_);
}

StatusCode ExclusiveSynthesizer::Stop() {
  if (!InMyTake()) return ExclusiveController::Stop();
  try {
    StopMyself(update_.session);
    return StatusCode::CODE_SUCCESS;
  } catch (...) {
    return StatusOfCurrentException();
  }
}

template <typename Call>
StatusCode ExclusiveSynthesizer::Stopped(Call call, bool afterARender) {
  if (InMyUpdate()) {
    try {
      TakeForUpdate();
      return call();
    } catch (...) {
      return StatusOfCurrentException();
    }
  }
  try {
    const std::lock_guard<std::mutex> calls(call_mutex_);
    realtime_.AwaitRoomFor(afterARender ? WHOLE_PERIOD : LEAST_HOLD);
    std::unique_lock<std::mutex> lock(mutex_);
    StopMyself(lock);
    return call();
  } catch (...) {
    return StatusOfCurrentException();
  }
}

template <typename Call>
StatusCode ExclusiveSynthesizer::Changed(Call call, bool pauseWorkers) {
  if (InMyUpdate()) {
    try {
      TakeForUpdate();
      if (!update_.held) entity_.HoldOutput();
      update_.held = true;
      update_.changed = true;
      update_.label = update_.label || pauseWorkers;
      return call();
    } catch (...) {
      return StatusOfCurrentException();
    }
  }
  try {
    const std::lock_guard<std::mutex> calls(call_mutex_);
    // A change that stops the workers in any case waits for their running passes before it takes the session, and
    // none starts until it is made: a real-time render is never kept out of the session while a pass on the old
    // input ends.
    PausedWorkers paused(entity_, pauseWorkers);
    realtime_.AwaitRoomFor(pauseWorkers ? std::max(label_hold_ + label_hold_ / 2, LEAST_LABEL_HOLD) : LEAST_HOLD);
    std::unique_lock<std::mutex> lock(mutex_);
    const auto taken = std::chrono::steady_clock::now();
    StopMyself(lock);
    entity_.HoldOutput();
    const StatusCode status = call();
    paused.Resume();
    entity_.PrefetchPlayPosition();
    if (pauseWorkers) label_hold_ = std::chrono::steady_clock::now() - taken;
    update_count_.fetch_add(1, std::memory_order_relaxed);
    return status;
  } catch (...) {
    return StatusOfCurrentException();
  }
}

namespace {

StatusCode Refused(bool accepted, StatusCode::Code refusal) {
  return accepted ? StatusCode::CODE_SUCCESS : refusal;
}

}  // namespace

StatusCode ExclusiveSynthesizer::Initialize(const ISynthesizerCreator& creator, const Configuration& configuration) {
  return Stopped([&] { return entity_.Construct(creator, configuration); });
}

StatusCode ExclusiveSynthesizer::Finalize() {
  return Stopped([&] {
    entity_.Destruct();
    return StatusCode();
  });
}

void ExclusiveSynthesizer::ReleaseCache() {
  Stopped([&] {
    entity_.ReleaseCache();
    return StatusCode();
  });
}

StatusCode ExclusiveSynthesizer::SetLabel(const ILabelWithTime& label) {
  return Changed([&] { return Refused(entity_.SetLabel(label), StatusCode::CODE_INVALID_INPUT_ERROR); }, true);
}

StatusCode ExclusiveSynthesizer::Prefetch(double seconds) {
  // Moving the workers' frames waits for a fill they are running, a few milliseconds at times with a neural voice.
  return Stopped([&] { return Refused(entity_.Prefetch(seconds), StatusCode::CODE_INVALID_INPUT_ERROR); }, true);
}

bool ExclusiveSynthesizer::IsPrefetched() {
  const auto lock = ReadLock();
  return entity_.IsPrefetched();
}

StatusCode ExclusiveSynthesizer::Synthesize(const ICondition& request, bool asynchronous) {
  if (!asynchronous && request.GetNonBlockFlag()) {
    const auto start = std::chrono::steady_clock::now();
    const StatusCode status = SynthesizeInRealTime(request);
    realtime_.Ended(start, request.GetExcitation() != nullptr);
    return status;
  }
  std::unique_lock<std::mutex> own;
  if (!InMyTake()) own = std::unique_lock<std::mutex>(mutex_);
  std::unique_lock<std::mutex>& lock = InMyTake() ? update_.session : own;
  try {
    StopMyself(lock);
  } catch (...) {
    return StatusOfCurrentException();
  }
  if (asynchronous) {
    StartProcessing(std::make_unique<SynthesisProcess>(entity_, request, nullptr));
    return StatusCode::CODE_SUCCESS;
  }
  return RenderHere(entity_, request);
}

StatusCode ExclusiveSynthesizer::SynthesizeInRealTime(const ICondition& request) {
  // The calling thread's own update holds the session: the render runs in it.
  if (InMyTake()) {
    try {
      StopMyself(update_.session);
    } catch (...) {
      return StatusOfCurrentException();
    }
    return RenderHere(entity_, request);
  }
  // A real-time render never waits for a change on another thread: it plays what the change held.
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return PlayHeld(request);
  try {
    StopMyself(lock);
  } catch (...) {
    return StatusOfCurrentException();
  }
  return RenderHere(entity_, request);
}

StatusCode ExclusiveSynthesizer::PlayHeld(const ICondition& request) {
  SimpleNotifier outcome;
  SynthesisProcess process(entity_, request, &outcome);
  process.RunHeld();
  return outcome.GetStatusCode();
}

StatusCode ExclusiveSynthesizer::SetGlobalSpeedRatio(double ratio) {
  return Changed([&] {
    entity_.SetGlobalSpeedRatio(ratio);
    return StatusCode();
  });
}

double ExclusiveSynthesizer::GetGlobalSpeedRatio() const {
  const auto lock = ReadLock();
  return entity_.GetGlobalSpeedRatio();
}

StatusCode ExclusiveSynthesizer::SetGlobalTimingTune(double tune) {
  return Changed([&] {
    entity_.SetGlobalTimingTune(tune);
    return StatusCode();
  });
}

double ExclusiveSynthesizer::GetGlobalTimingTune() const {
  const auto lock = ReadLock();
  return entity_.GetGlobalTimingTune();
}

StatusCode ExclusiveSynthesizer::SetGlobalChange(ParameterType type, double value) {
  if (type == ParameterType::ALPHA) value = std::clamp(value, -1.0, 1.0);
  return Changed([&] { return Refused(entity_.SetGlobalChange(type, value), StatusCode::CODE_INVALID_INPUT_ERROR); });
}

double ExclusiveSynthesizer::GetGlobalChange(ParameterType type) const {
  const auto lock = ReadLock();
  return entity_.GetGlobalChange(type);
}

StatusCode ExclusiveSynthesizer::SetVocoderChange(ParameterType type, double value) {
  if (type == ParameterType::ALPHA) value = std::clamp(value, -1.0, 1.0);
  return Changed([&] { return Refused(entity_.SetVocoderChange(type, value), StatusCode::CODE_INVALID_INPUT_ERROR); });
}

double ExclusiveSynthesizer::GetVocoderChange(ParameterType type) const {
  const auto lock = ReadLock();
  return entity_.GetVocoderChange(type);
}

StatusCode ExclusiveSynthesizer::SetSamplingFrequency(unsigned long rate) {
  return Stopped([&] { return Refused(entity_.SetSamplingFrequency(rate), StatusCode::CODE_INVALID_INPUT_ERROR); });
}

unsigned long ExclusiveSynthesizer::GetSamplingFrequency() const {
  const auto lock = ReadLock();
  return entity_.GetSamplingFrequency();
}

StatusCode ExclusiveSynthesizer::SetGlobalInterpolationRatio(const std::vector<double>& ratios, bool timbre) {
  return Changed([&] {
    return Refused(entity_.SetGlobalInterpolationRatio(ratios, timbre), StatusCode::CODE_UNKNOWN_ERROR);
  });
}

StatusCode ExclusiveSynthesizer::GetGlobalInterpolationRatio(std::vector<double>& ratios, bool timbre) const {
  try {
    ratios = entity_.GetGlobalInterpolationRatio(timbre);
    return StatusCode::CODE_SUCCESS;
  } catch (...) {
    return StatusOfCurrentException();
  }
}

StatusCode ExclusiveSynthesizer::SetPhonemeParameters(ParameterType type, const std::vector<double>& values) {
  return Changed([&] { return Refused(entity_.SetPhonemeParameters(type, values), StatusCode::CODE_INVALID_INPUT_ERROR); });
}

StatusCode ExclusiveSynthesizer::SetStateParameters(ParameterType type, const std::vector<double>& values) {
  return Changed([&] { return Refused(entity_.SetStateParameters(type, values), StatusCode::CODE_INVALID_INPUT_ERROR); });
}

StatusCode ExclusiveSynthesizer::SetFrameParameters(ParameterType type, const std::vector<double>& values) {
  return Changed([&] { return Refused(entity_.SetFrameParameters(type, values), StatusCode::CODE_INVALID_INPUT_ERROR); });
}

StatusCode ExclusiveSynthesizer::UnsetPhonemeParameters(ParameterType type) {
  return Changed([&] { return Refused(entity_.UnsetPhonemeParameters(type), StatusCode::CODE_UNKNOWN_ERROR); });
}

StatusCode ExclusiveSynthesizer::UnsetStateParameters(ParameterType type) {
  return Changed([&] { return Refused(entity_.UnsetStateParameters(type), StatusCode::CODE_UNKNOWN_ERROR); });
}

StatusCode ExclusiveSynthesizer::UnsetFrameParameters(ParameterType type) {
  return Changed([&] { return Refused(entity_.UnsetFrameParameters(type), StatusCode::CODE_UNKNOWN_ERROR); });
}

StatusCode ExclusiveSynthesizer::GetPhonemeParameters(ParameterType type, std::vector<double>& values) {
  return Stopped([&] { return Refused(entity_.GetPhonemeParameters(type, values), StatusCode::CODE_UNKNOWN_ERROR); });
}

StatusCode ExclusiveSynthesizer::GetStateParameters(ParameterType type, std::vector<double>& values) {
  // A timing the synthesizer guards itself is read while renders go on: a real-time render never finds the session
  // held by the read, which takes a while on a long song, and the read waits for no render.
  if (type == ParameterType::TIMING && !InMyUpdate()) {
    try {
      const std::lock_guard<std::mutex> calls(call_mutex_);
      if (entity_.ReadsTimingAlongsideRenders())
        return Refused(entity_.GetStateParameters(type, values), StatusCode::CODE_UNKNOWN_ERROR);
    } catch (...) {
      return StatusOfCurrentException();
    }
  }
  return Stopped([&] { return Refused(entity_.GetStateParameters(type, values), StatusCode::CODE_UNKNOWN_ERROR); });
}

StatusCode ExclusiveSynthesizer::GetFrameParameters(ParameterType type, std::vector<double>& values,
                                                    double begin_seconds, double end_seconds, bool generate) {
  return Stopped([&] {
    return Refused(entity_.GetFrameParameters(type, values, begin_seconds, end_seconds, generate),
                   StatusCode::CODE_UNKNOWN_ERROR);
  });
}

}  // namespace dwsinger2
