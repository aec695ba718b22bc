#include "engine/synthesis/dw_exclusive_synthesizer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <numbers>
#include <stdexcept>
#include <thread>
#include <utility>

#include "engine/foundation/dw_exception_status.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/synthesis/dw_sample_count.h"

namespace dwsinger2 {
namespace {

// The samples a state swapped in renders at `rate` before the position where it is first heard.
std::uint64_t PrerollSamples(unsigned long rate) {
  return TruncateToCount(ExclusiveSynthesizer::SWAP_PREROLL_SECONDS * static_cast<double>(rate) + 0.5);
}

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

// Collects the blocks of a real-time render into a buffer reserved beforehand.
class CollectingNotifier : public SynthesizerEntity::INotifier {
 public:
  explicit CollectingNotifier(std::vector<double>& samples) : samples_(samples) { samples_.clear(); }
  unsigned long Synthesized(const std::vector<double>& block) override {
    samples_.insert(samples_.end(), block.begin(), block.end());
    return static_cast<unsigned long>(block.size());
  }

 private:
  std::vector<double>& samples_;
};

// Renders `state` from output sample `begin` to `end` without waiting for frames into `samples`, filtering
// `excitation` when given; the samples it delivered.
std::size_t RenderWithoutWaiting(SynthesizerEntity& entity, std::uint64_t begin, std::uint64_t end,
                                 const std::vector<double>* excitation, std::vector<double>& samples) {
  const double rate = static_cast<double>(entity.GetOutputRate());
  SynthesizerEntity::Condition condition;
  condition.SetBlockFlag(false);
  condition.SetBeginTime(static_cast<double>(begin) / rate);
  condition.SetEndTime(static_cast<double>(end) / rate);
  condition.SetExcitation(excitation);
  CollectingNotifier collecting(samples);
  entity.Synthesize(condition, collecting);
  return samples.size();
}

// A copy of a label the session keeps for the state that opens it later: the caller's label lives only as long as
// the state that was opened on it needs it.
std::shared_ptr<const ILabelWithTime> CopyOf(const ILabelWithTime& label) {
  auto copy = std::make_shared<AnalyzedLabel>();
  for (std::size_t i = 0; i < label.GetNumPhonemes(); ++i) {
    AnalyzedLabel::LabelLine line;
    line.context = label.GetContext(i);
    line.language = label.GetLanguage(i);
    line.time.SetBeginTime(label.GetBeginTime(i));
    line.time.SetEndTime(label.GetEndTime(i));
    copy->AddLine(std::move(line));
  }
  return copy;
}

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
  // A real-time render at `rate`: `body` gets the condition and the notifier the rendered samples go to.
  template <typename Body>
  void RunInRealTime(unsigned long rate, Body body) {
    Render([rate] { return rate; },
           [this, &body] { body(static_cast<const SynthesizerEntity::Condition&>(synthesis_.GetCondition()), stop_); });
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

ExclusiveSynthesizer::~ExclusiveSynthesizer() {
  Finish();
  Bar();
}

// ---- The states -------------------------------------------------------------------------------------------------

void ExclusiveSynthesizer::Bar() {
  barred_.store(true, std::memory_order_seq_cst);
  while (rendering_.load(std::memory_order_seq_cst)) std::this_thread::yield();
  for (std::atomic<RenderState*>* slot : {&pending_, &fading_, &retired_}) {
    if (RenderState* state = slot->exchange(nullptr, std::memory_order_acq_rel)) {
      editing_ = state;
      editing_->entity.SetHeard(false);
    }
  }
  rt_continues_ = false;
  rt_faded_ = 0;
}

void ExclusiveSynthesizer::Unbar() { barred_.store(false, std::memory_order_seq_cst); }

void ExclusiveSynthesizer::ReserveRealtime() {
  const unsigned long rate = editing_->entity.GetOutputRate();
  const auto preroll = static_cast<std::size_t>(PrerollSamples(rate));
  // A block, its pre-roll, and the frame and sample a render may read beyond them.
  const std::size_t longest = SynthesizerEntity::RESERVED_BLOCK_SAMPLES + preroll + 2 * 1024;
  for (std::vector<double>* buffer : {&rt_output_, &rt_other_, &rt_excitation_}) buffer->reserve(longest);
  rt_kept_.reserve(preroll + SynthesizerEntity::RESERVED_BLOCK_SAMPLES);
  rt_kept_.clear();
  rt_rate_.store(editing_->entity.GetSamplingFrequency(), std::memory_order_release);
}

ExclusiveSynthesizer::RenderState& ExclusiveSynthesizer::Editing() {
  if (editing_ == nullptr) {
    // The real-time renders hand back the old state once their fade from it has ended; a fade that stops coming
    // (playback stopped in it) is taken over as it stands.
    const auto waited_since = std::chrono::steady_clock::now();
    std::uint64_t blocks = blocks_.load(std::memory_order_acquire);
    auto last_block = waited_since;
    for (;;) {
      if (RenderState* state = pending_.exchange(nullptr, std::memory_order_acq_rel)) {
        editing_ = state;
        editing_->entity.SetHeard(false);
        break;
      }
      if (RenderState* state = retired_.exchange(nullptr, std::memory_order_acq_rel)) {
        editing_ = state;
        editing_->played = true;
        prefetched_ = false;
        break;
      }
      const auto now = std::chrono::steady_clock::now();
      if (const std::uint64_t played = blocks_.load(std::memory_order_acquire); played != blocks) {
        blocks = played;
        last_block = now;
      }
      if (now - last_block > std::chrono::milliseconds(20) || now - waited_since > std::chrono::milliseconds(100)) {
        if (RenderState* state = fading_.exchange(nullptr, std::memory_order_acq_rel)) {
          editing_ = state;
          editing_->played = true;
          prefetched_ = false;
          break;
        }
      }
      std::this_thread::yield();
    }
  }
  RenderState& state = *editing_;
  // A state the real-time renders played is built afresh and given the song as it is: nothing it kept from where
  // it played (its vocoder's and its networks' running state, its caches) sounds where it starts next.
  if (!state.built || state.played || state.applied != version_) Rebuild(state);
  newest_ = &state;
  return state;
}

bool ExclusiveSynthesizer::RendersRunning() const {
  // Longer than a host's longest block period, so that blocks that come are not taken for none.
  constexpr auto RECENT = std::chrono::milliseconds(100);
  if (!played_.load(std::memory_order_acquire)) return false;
  const std::chrono::steady_clock::duration ended(rt_ended_at_.load(std::memory_order_acquire));
  return std::chrono::steady_clock::now().time_since_epoch() - ended < RECENT;
}

ExclusiveSynthesizer::RenderState& ExclusiveSynthesizer::Reading() {
  if (editing_ == nullptr) {
    // The state the renders swapped away from comes back once their fade from it has ended; the one they swap to
    // next is left to them while they play, up to a bound that keeps a read from waiting on a swap for long.
    constexpr auto FADE_WAIT = std::chrono::milliseconds(100);
    constexpr auto SWAP_WAIT = std::chrono::milliseconds(250);
    const auto waited_since = std::chrono::steady_clock::now();
    for (;;) {
      if (RenderState* state = retired_.exchange(nullptr, std::memory_order_acq_rel)) {
        editing_ = state;
        editing_->played = true;
        prefetched_ = false;
        break;
      }
      const bool running = RendersRunning();
      const auto waited = std::chrono::steady_clock::now() - waited_since;
      if (!running || waited > FADE_WAIT) {
        if (RenderState* state = fading_.exchange(nullptr, std::memory_order_acq_rel)) {
          editing_ = state;
          editing_->played = true;
          prefetched_ = false;
          break;
        }
      }
      if (!running || waited > SWAP_WAIT) {
        if (RenderState* state = pending_.exchange(nullptr, std::memory_order_acq_rel)) {
          editing_ = state;
          read_pending_ = true;
          break;
        }
      }
      std::this_thread::yield();
    }
  }
  RenderState& state = *editing_;
  if (!state.built) {
    Rebuild(state);
  } else if (state.applied != version_) {
    CatchUp(state);
  }
  return state;
}

void ExclusiveSynthesizer::CatchUp(RenderState& state) {
  // Changes made one by one on a state need not sound as the song made on a state built afresh: a state caught up
  // for reading is built afresh before the renders hear it.
  const std::uint64_t had = state.applied;
  state.applied = version_;
  state.played = true;
  for (const Recorded& recorded : record_) {
    if (recorded.version <= had) continue;
    try {
      recorded.change(state);
    } catch (...) {
      // The change failed as it failed when it was made, and was reported then.
    }
  }
}

void ExclusiveSynthesizer::Rebuild(RenderState& state) {
  state.played = false;
  state.opened = false;
  state.applied = version_;
  state.built = false;
  if (creator_ == nullptr) return;
  if (state.entity.Construct(*creator_, configuration_) != StatusCode::CODE_SUCCESS) return;
  state.built = true;
  if (rate_ != 0) state.entity.SetSamplingFrequency(rate_);
  const std::shared_ptr<const ILabelWithTime> old = std::move(state.label);
  for (const Recorded& recorded : record_) {
    try {
      recorded.change(state);
    } catch (...) {
      // The change failed as it failed when it was made, and was reported then.
    }
  }
}

void ExclusiveSynthesizer::Release(bool started) {
  read_pending_ = false;
  // An asynchronous synthesis renders the editing state until it ends.
  if (editing_ == nullptr || HasProcess()) return;
  RenderState& state = *editing_;
  if (state.applied == Other(state).applied && !prefetched_) return;
  if (!started && played_.load(std::memory_order_acquire)) {
    try {
      // From where the renders' pre-roll begins at the earliest.
      const std::uint64_t end = play_end_.load(std::memory_order_acquire);
      state.entity.PrefetchAt(end - std::min(end, PrerollSamples(state.entity.GetOutputRate())));
    } catch (...) {
      // Nothing is made ahead: the renders try the state as it is.
    }
  }
  editing_ = nullptr;
  // Its workers go before the spare state's from here on.
  state.entity.SetHeard(true);
  pending_.store(&state, std::memory_order_release);
}

// ---- Real-time renders ------------------------------------------------------------------------------------------

namespace {

// The raised cosine's weight of the new output at sample `at` of a fade over `length`: its slope is 0 at both
// ends, so that the fade's own corners add no high band.
double FadeWeight(std::size_t at, std::size_t length) {
  return 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(at + 1) / static_cast<double>(length + 1));
}

// Fades `samples` (the new output) from `old` over the fade's samples `faded` on; the count faded.
std::size_t FadeFrom(const std::vector<double>& old, std::vector<double>& samples, std::size_t faded,
                     std::size_t length) {
  const std::size_t count = std::min({old.size(), samples.size(), length - std::min(faded, length)});
  for (std::size_t i = 0; i < count; ++i) {
    const double from = old[i];
    // Written so that equal samples stay exactly what they were.
    samples[i] = from + FadeWeight(faded + i, length) * (samples[i] - from);
  }
  return count;
}

}  // namespace

StatusCode ExclusiveSynthesizer::SynthesizeInRealTime(const ICondition& request) {
  // One real-time render at a time, and none while the session rebuilds the states.
  if (rendering_.exchange(true, std::memory_order_seq_cst)) return StatusCode::CODE_SUCCESS;
  struct Ended {
    ExclusiveSynthesizer& session;
    ~Ended() {
      session.blocks_.fetch_add(1, std::memory_order_release);
      session.rendering_.store(false, std::memory_order_seq_cst);
    }
  } ended{*this};
  if (barred_.load(std::memory_order_seq_cst)) return StatusCode::CODE_SUCCESS;
  RenderState& current = *current_.load(std::memory_order_acquire);
  SimpleNotifier outcome;
  SynthesisProcess process(current.entity, request, &outcome);
  const unsigned long output_rate = rt_rate_.load(std::memory_order_acquire);
  process.RunInRealTime(output_rate, [&](const SynthesizerEntity::Condition& condition,
                                         SynthesizerEntity::INotifier& notifier) {
    const double rate = static_cast<double>(output_rate);
    const std::uint64_t begin =
        condition.GetBeginTime() >= 0 ? TruncateToCount(condition.GetBeginTime() * rate + 0.5) : 0;
    if (condition.GetEndTime() < 0) throw std::invalid_argument("A real-time render needs an end time.");
    const std::uint64_t end = TruncateToCount(condition.GetEndTime() * rate + 0.5);
    RenderRealtimeBlock(begin, std::max(begin, end), condition.GetExcitation());
    if (!rt_output_.empty()) notifier.Synthesized(rt_output_);
  });
  return outcome.GetStatusCode();
}

void ExclusiveSynthesizer::RenderRealtimeBlock(std::uint64_t begin, std::uint64_t end,
                                               const std::vector<double>* excitation) {
  RenderState* current = current_.load(std::memory_order_acquire);
  SynthesizerEntity& entity = current->entity;
  const unsigned long rate = rt_rate_.load(std::memory_order_acquire);
  const auto fade = static_cast<std::size_t>(SWAP_FADE_SECONDS * static_cast<double>(rate) + 0.5);
  const bool continues = rt_continues_ && begin == rt_end_;
  // A current state that cannot render (not opened yet, say) fails the block only where no pending state takes
  // it over.
  std::exception_ptr failure;
  try {
    // A current state no label was opened on yet has nothing to play while a pending one may have.
    RenderState* waiting = current->opened ? nullptr : pending_.load(std::memory_order_acquire);
    if (!current->built) {
      // Not built yet: nothing to play until a pending state takes over.
      rt_output_.clear();
    } else if (waiting == nullptr) {
      RenderWithoutWaiting(entity, begin, end, excitation, rt_output_);
    } else {
      rt_output_.clear();
    }
  } catch (...) {
    failure = std::current_exception();
    rt_output_.clear();
  }
  bool swapped = false;

  if (RenderState* fading = fading_.exchange(nullptr, std::memory_order_acq_rel)) {
    // The fade from the state swapped out goes on over this block, both filtering the same excitation.
    bool done = !continues;
    if (!done) {
      try {
        RenderWithoutWaiting(fading->entity, begin, end, excitation, rt_other_);
        const std::size_t faded = FadeFrom(rt_other_, rt_output_, rt_faded_, fade);
        rt_faded_ += faded;
        done = rt_faded_ >= fade || faded < rt_output_.size();
      } catch (...) {
        done = true;
      }
    }
    (done ? retired_ : fading_).store(fading, std::memory_order_release);
  } else if (RenderState* pending = pending_.exchange(nullptr, std::memory_order_acq_rel)) {
    // The pending state renders a pre-roll before the block where the blocks go on, from the excitation kept,
    // and is swapped in when it has the whole block.
    try {
      std::uint64_t preroll = 0;
      if (continues && !pending->entity.RealtimeSpeedControl()) {
        preroll = std::min(begin, PrerollSamples(rate));
        if (excitation != nullptr) preroll = std::min<std::uint64_t>(preroll, rt_kept_.size());
      }
      const std::vector<double>* given = excitation;
      if (excitation != nullptr && preroll > 0) {
        rt_excitation_.assign(rt_kept_.end() - static_cast<std::ptrdiff_t>(preroll), rt_kept_.end());
        rt_excitation_.insert(rt_excitation_.end(), excitation->begin(), excitation->end());
        given = &rt_excitation_;
      }
      const std::size_t delivered = RenderWithoutWaiting(pending->entity, begin - preroll, end, given, rt_other_);
      const std::uint64_t wanted = end - begin;
      // Where the current state sings, it plays on until the pending one has frames well ahead; where it does not,
      // the pending one takes over as soon as it has the block.
      const bool sings = !rt_output_.empty();
      if (delivered >= preroll && delivered - preroll + 1 >= wanted && delivered > preroll &&
          (!sings || pending->entity.IsReadyAhead(SWAP_AHEAD_SECONDS))) {
        rt_other_.erase(rt_other_.begin(), rt_other_.begin() + static_cast<std::ptrdiff_t>(preroll));
        // The new output, faded in from the old one where the old one sang this block.
        const bool fades = continues && !rt_output_.empty();
        std::size_t faded = 0;
        if (fades) faded = FadeFrom(rt_output_, rt_other_, 0, fade);
        rt_output_.swap(rt_other_);
        rt_faded_ = faded;
        current_.store(pending, std::memory_order_release);
        // The old state's workers make nothing heard any more: the new one's go first.
        current->entity.SetHeard(false);
        const bool fading = fades && faded < fade && faded == rt_output_.size();
        (fading ? fading_ : retired_).store(current, std::memory_order_release);
        swaps_.fetch_add(1, std::memory_order_relaxed);
        swapped = true;
      }
    } catch (...) {
      // Not ready: the current state plays on.
    }
    if (!swapped) pending_.store(pending, std::memory_order_release);
  }
  if (failure && !swapped) std::rethrow_exception(failure);

  // The excitation of the blocks, a pre-roll's worth, for the state swapped in next.
  if (excitation != nullptr) {
    const auto keep = static_cast<std::size_t>(PrerollSamples(rate));
    const std::size_t given = std::min<std::size_t>(excitation->size(), static_cast<std::size_t>(end - begin));
    if (!continues) rt_kept_.clear();
    rt_kept_.insert(rt_kept_.end(), excitation->begin(), excitation->begin() + static_cast<std::ptrdiff_t>(given));
    if (rt_kept_.size() > keep)
      rt_kept_.erase(rt_kept_.begin(), rt_kept_.end() - static_cast<std::ptrdiff_t>(keep));
  } else {
    rt_kept_.clear();
  }
  rt_full_.store(rt_output_.size() + 1 >= end - begin, std::memory_order_release);
  // The host's next block starts where this one ends, whatever the state delivered.
  rt_continues_ = true;
  rt_end_ = end;
  play_end_.store(end, std::memory_order_release);
  rt_ended_at_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
  played_.store(true, std::memory_order_release);
}

// ---- Updates and calls ------------------------------------------------------------------------------------------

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
  std::unique_lock<std::mutex> session(mutex_);
  StopMyself(session);
  update_.calls = std::move(calls);
  update_.session = std::move(session);
  update_.taken = true;
}

void ExclusiveSynthesizer::EndUpdate() {
  if (!InMyUpdate() || --update_.depth > 0) return;
  update_owner_.store(std::thread::id(), std::memory_order_release);
  OpenUpdate update = std::move(update_);
  update_ = OpenUpdate();
  if (!update.taken) return;
  if (update.changed && preparing_hook_) preparing_hook_();
  Release();
  if (update.changed) update_count_.fetch_add(1, std::memory_order_relaxed);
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

template <typename Call, typename Done>
StatusCode ExclusiveSynthesizer::Taken(Call call, Done done) {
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
    std::unique_lock<std::mutex> lock(mutex_);
    StopMyself(lock);
    StatusCode status;
    try {
      status = call();
    } catch (...) {
      done();
      throw;
    }
    done();
    return status;
  } catch (...) {
    return StatusOfCurrentException();
  }
}

template <typename Call>
StatusCode ExclusiveSynthesizer::Stopped(Call call) {
  return Taken(call, [this] { Release(); });
}

template <typename Call>
StatusCode ExclusiveSynthesizer::Read(Call call) {
  return Taken([&] { return call(Reading()); },
               [this] {
                 // A state the read took from the renders before they swapped to it goes back to them.
                 if (read_pending_) Release();
               });
}

StatusCode ExclusiveSynthesizer::Changed(std::string key, Change change, StatusCode::Code refusal) {
  const auto make = [&] {
    RenderState& state = Editing();
    bool accepted = false;
    std::exception_ptr failure;
    try {
      accepted = change(state);
    } catch (...) {
      failure = std::current_exception();
    }
    // Recorded whatever it gave, in place of the last change of the same kind and type, which it replaces: a
    // state built afresh makes the song's changes as they stand, in the order they were last made.
    std::erase_if(record_, [&](const Recorded& recorded) { return recorded.key == key; });
    const std::uint64_t version = ++version_;
    record_.push_back({std::move(key), std::move(change), version});
    state.applied = version;
    if (failure) std::rethrow_exception(failure);
    return accepted ? StatusCode() : StatusCode(refusal);
  };
  if (InMyUpdate()) {
    try {
      TakeForUpdate();
      update_.changed = true;
      return make();
    } catch (...) {
      return StatusOfCurrentException();
    }
  }
  try {
    const std::lock_guard<std::mutex> calls(call_mutex_);
    std::unique_lock<std::mutex> lock(mutex_);
    StopMyself(lock);
    StatusCode status;
    try {
      status = make();
    } catch (...) {
      status = StatusOfCurrentException();
    }
    if (preparing_hook_) preparing_hook_();
    Release();
    update_count_.fetch_add(1, std::memory_order_relaxed);
    return status;
  } catch (...) {
    return StatusOfCurrentException();
  }
}

namespace {

// The record's key of a change of `kind` for `type`.
std::string Key(const char* kind, ParameterType type) {
  return std::string(kind) + " " + std::to_string(static_cast<int>(type));
}

StatusCode Refused(bool accepted, StatusCode::Code refusal) {
  return accepted ? StatusCode::CODE_SUCCESS : refusal;
}

}  // namespace

StatusCode ExclusiveSynthesizer::Initialize(const ISynthesizerCreator& creator, const Configuration& configuration) {
  return Stopped([&] {
    const BarredRenders barred(*this);
    record_.clear();
    version_ = 0;
    rate_ = 0;
    creator_ = &creator;
    configuration_ = configuration;
    prefetched_ = false;
    for (RenderState* state : {state_a_.get(), state_b_.get()}) {
      state->applied = 0;
      state->opened = false;
      state->played = false;
      state->built = false;
      state->label.reset();
    }
    // The editing state last: a caller looking at what a voice built last finds the one its calls change. A session
    // that never plays in real time builds the current state once it is first needed (when it comes back from the
    // renders), which may be never.
    RenderState& current = *current_.load(std::memory_order_acquire);
    StatusCode other;
    if (plays_in_real_time_) {
      other = current.entity.Construct(creator, configuration);
      current.built = other == StatusCode::CODE_SUCCESS;
    } else {
      current.entity.Destruct();
    }
    const StatusCode status = editing_->entity.Construct(creator, configuration);
    editing_->built = status == StatusCode::CODE_SUCCESS;
    newest_ = editing_;
    {
      const std::lock_guard<std::mutex> ratios(ratios_mutex_);
      ratios_known_ = false;
      if (status == StatusCode::CODE_SUCCESS) {
        ratios_[0] = editing_->entity.GetGlobalInterpolationRatio(false);
        ratios_[1] = editing_->entity.GetGlobalInterpolationRatio(true);
        ratios_known_ = true;
      }
    }
    if (status == StatusCode::CODE_SUCCESS) ReserveRealtime();
    return status != StatusCode::CODE_SUCCESS ? status : other;
  });
}

StatusCode ExclusiveSynthesizer::Finalize() {
  return Stopped([&] {
    const BarredRenders barred(*this);
    record_.clear();
    version_ = 0;
    rate_ = 0;
    creator_ = nullptr;
    for (RenderState* state : {state_a_.get(), state_b_.get()}) {
      state->applied = 0;
      state->opened = false;
      state->played = false;
      state->built = false;
      state->entity.Destruct();
      state->label.reset();
    }
    {
      const std::lock_guard<std::mutex> ratios(ratios_mutex_);
      ratios_known_ = false;
    }
    return StatusCode();
  });
}

void ExclusiveSynthesizer::ReleaseCache() {
  // The editing state's caches: the current one plays on from its own.
  Stopped([&] {
    Editing().entity.ReleaseCache();
    return StatusCode();
  });
}

StatusCode ExclusiveSynthesizer::SetLabel(const ILabelWithTime& label) {
  // Both states open on the session's copy, which each keeps while it is open on it.
  std::shared_ptr<const ILabelWithTime> copy;
  try {
    copy = CopyOf(label);
  } catch (...) {
    return StatusOfCurrentException();
  }
  return Changed(
      "label", [copy](RenderState& state) {
        // The workers' running passes on the old label end before it is replaced, and none starts meanwhile.
        state.entity.PauseWorkers();
        struct Resumed {
          SynthesizerEntity& entity;
          ~Resumed() { entity.ResumeWorkers(); }
        } resumed{state.entity};
        // The label the state was open on lives until the new one has replaced it.
        const std::shared_ptr<const ILabelWithTime> old = std::move(state.label);
        state.label = copy;
        state.opened = false;
        state.opened = state.entity.SetLabel(*copy);
        return state.opened;
      },
      StatusCode::CODE_INVALID_INPUT_ERROR);
}

StatusCode ExclusiveSynthesizer::Prefetch(double seconds) {
  return Stopped([&] {
    RenderState& state = Editing();
    bool moved = false;
    std::uint64_t sample = 0;
    if (seconds >= 0) {
      sample = TruncateToCount(seconds * static_cast<double>(state.entity.GetOutputRate()) + 0.5);
      // A render that goes on from where the renders' blocks ended begins with its pre-roll: the workers start
      // there, since frames made from a later one are dropped when that render reads before them.
      std::uint64_t from = sample;
      const std::uint64_t end = play_end_.load(std::memory_order_acquire);
      const std::uint64_t preroll = PrerollSamples(state.entity.GetOutputRate());
      if (played_.load(std::memory_order_acquire) && sample <= end && end - sample < preroll)
        from = end - std::min(end, preroll);
      moved = state.entity.PrefetchAt(from);
    }
    if (moved) {
      play_end_.store(sample, std::memory_order_release);
      prefetched_ = true;
      Release(true);
    }
    return Refused(moved, StatusCode::CODE_INVALID_INPUT_ERROR);
  });
}

bool ExclusiveSynthesizer::IsPrefetched() {
  const auto lock = ReadLock();
  const bool played = played_.load(std::memory_order_acquire);
  if (editing_ != nullptr) {
    // The state the renders swap to next, or, where they play the newest one, what their last block found.
    RenderState& state = *editing_;
    const bool newest = state.built && state.applied == version_;
    const bool next = newest && (state.applied != Other(state).applied || prefetched_);
    if (!next && played) return rt_full_.load(std::memory_order_acquire);
    return newest && state.entity.IsPrefetched();
  }
  for (;;) {
    if (pending_.load(std::memory_order_acquire) != nullptr) {
      // Playing renders swap to it once it has their block: until then it is not ready where they play.
      if (RendersRunning()) return false;
      if (RenderState* state = pending_.exchange(nullptr, std::memory_order_acq_rel)) {
        editing_ = state;
        const bool prefetched = state->entity.IsPrefetched();
        if (!InMyTake()) Release(true);
        return prefetched;
      }
    }
    // The renders play the newest state.
    if (retired_.load(std::memory_order_acquire) != nullptr || fading_.load(std::memory_order_acquire) != nullptr)
      return played && rt_full_.load(std::memory_order_acquire);
    // A render holds the pending state for its block.
    std::this_thread::yield();
  }
}

StatusCode ExclusiveSynthesizer::Synthesize(const ICondition& request, bool asynchronous) {
  if (!asynchronous && request.GetNonBlockFlag()) return SynthesizeInRealTime(request);
  std::unique_lock<std::mutex> own;
  if (!InMyTake()) own = std::unique_lock<std::mutex>(mutex_);
  std::unique_lock<std::mutex>& lock = InMyTake() ? update_.session : own;
  try {
    StopMyself(lock);
    RenderState& state = Editing();
    if (asynchronous) {
      StartProcessing(std::make_unique<SynthesisProcess>(state.entity, request, nullptr));
      return StatusCode::CODE_SUCCESS;
    }
    const StatusCode status = RenderHere(state.entity, request);
    if (!InMyTake()) Release();
    return status;
  } catch (...) {
    return StatusOfCurrentException();
  }
}

StatusCode ExclusiveSynthesizer::SetGlobalSpeedRatio(double ratio) {
  return Changed("speed",
      [ratio](RenderState& state) {
        state.entity.SetGlobalSpeedRatio(ratio);
        return true;
      },
      StatusCode::CODE_SUCCESS);
}

double ExclusiveSynthesizer::GetGlobalSpeedRatio() const {
  // The newest state changes only under the mutex, wherever it is; its values are read alongside renders.
  const auto lock = ReadLock();
  return newest_->entity.GetGlobalSpeedRatio();
}

StatusCode ExclusiveSynthesizer::SetGlobalTimingTune(double tune) {
  return Changed("tune",
      [tune](RenderState& state) {
        state.entity.SetGlobalTimingTune(tune);
        return true;
      },
      StatusCode::CODE_SUCCESS);
}

double ExclusiveSynthesizer::GetGlobalTimingTune() const {
  // The newest state changes only under the mutex, wherever it is; its values are read alongside renders.
  const auto lock = ReadLock();
  return newest_->entity.GetGlobalTimingTune();
}

StatusCode ExclusiveSynthesizer::SetGlobalChange(ParameterType type, double value) {
  if (type == ParameterType::ALPHA) value = std::clamp(value, -1.0, 1.0);
  return Changed(Key("global", type), [type, value](RenderState& state) { return state.entity.SetGlobalChange(type, value); },
                 StatusCode::CODE_INVALID_INPUT_ERROR);
}

double ExclusiveSynthesizer::GetGlobalChange(ParameterType type) const {
  // The newest state changes only under the mutex, wherever it is; its values are read alongside renders.
  const auto lock = ReadLock();
  return newest_->entity.GetGlobalChange(type);
}

StatusCode ExclusiveSynthesizer::SetVocoderChange(ParameterType type, double value) {
  if (type == ParameterType::ALPHA) value = std::clamp(value, -1.0, 1.0);
  return Changed(Key("vocoder", type), [type, value](RenderState& state) { return state.entity.SetVocoderChange(type, value); },
                 StatusCode::CODE_INVALID_INPUT_ERROR);
}

double ExclusiveSynthesizer::GetVocoderChange(ParameterType type) const {
  // The newest state changes only under the mutex, wherever it is; its values are read alongside renders.
  const auto lock = ReadLock();
  return newest_->entity.GetVocoderChange(type);
}

StatusCode ExclusiveSynthesizer::SetSamplingFrequency(unsigned long rate) {
  return Stopped([&] {
    const BarredRenders barred(*this);
    // Both states at the new rate, and any state built later.
    RenderState& editing = Editing();
    const bool set = editing.entity.SetSamplingFrequency(rate);
    if (set) rate_ = rate;
    if (Other(editing).built) Other(editing).entity.SetSamplingFrequency(rate);
    ReserveRealtime();
    return Refused(set, StatusCode::CODE_INVALID_INPUT_ERROR);
  });
}

unsigned long ExclusiveSynthesizer::GetSamplingFrequency() const {
  // The newest state changes only under the mutex, wherever it is; its values are read alongside renders.
  const auto lock = ReadLock();
  return newest_->entity.GetSamplingFrequency();
}

double ExclusiveSynthesizer::GetFrameSeconds() const {
  const auto lock = ReadLock();
  auto& self = const_cast<ExclusiveSynthesizer&>(*this);
  const double value = self.Editing().entity.GetFrameSeconds();
  if (!InMyTake()) self.Release(true);
  return value;
}

StatusCode ExclusiveSynthesizer::SetGlobalInterpolationRatio(const std::vector<double>& ratios, bool timbre) {
  const StatusCode status = Changed(
      timbre ? "timbre ratios" : "ratios", [ratios, timbre](RenderState& state) { return state.entity.SetGlobalInterpolationRatio(ratios, timbre); },
      StatusCode::CODE_UNKNOWN_ERROR);
  if (status == StatusCode::CODE_SUCCESS) {
    const std::lock_guard<std::mutex> lock(ratios_mutex_);
    ratios_[timbre ? 1 : 0] = ratios;
  }
  return status;
}

StatusCode ExclusiveSynthesizer::GetGlobalInterpolationRatio(std::vector<double>& ratios, bool timbre) const {
  try {
    const std::lock_guard<std::mutex> lock(ratios_mutex_);
    if (!ratios_known_) throw std::logic_error("Synthesizer is not initialized.");
    ratios = ratios_[timbre ? 1 : 0];
    return StatusCode::CODE_SUCCESS;
  } catch (...) {
    return StatusOfCurrentException();
  }
}

StatusCode ExclusiveSynthesizer::SetPhonemeParameters(ParameterType type, const std::vector<double>& values) {
  return Changed(Key("phoneme", type), [type, values](RenderState& state) { return state.entity.SetPhonemeParameters(type, values); },
                 StatusCode::CODE_INVALID_INPUT_ERROR);
}

StatusCode ExclusiveSynthesizer::SetStateParameters(ParameterType type, const std::vector<double>& values) {
  return Changed(Key("state", type), [type, values](RenderState& state) { return state.entity.SetStateParameters(type, values); },
                 StatusCode::CODE_INVALID_INPUT_ERROR);
}

StatusCode ExclusiveSynthesizer::SetFrameParameters(ParameterType type, const std::vector<double>& values) {
  return Changed(Key("frame", type), [type, values](RenderState& state) { return state.entity.SetFrameParameters(type, values); },
                 StatusCode::CODE_INVALID_INPUT_ERROR);
}

StatusCode ExclusiveSynthesizer::UnsetPhonemeParameters(ParameterType type) {
  return Changed(Key("phoneme", type), [type](RenderState& state) { return state.entity.UnsetPhonemeParameters(type); },
                 StatusCode::CODE_UNKNOWN_ERROR);
}

StatusCode ExclusiveSynthesizer::UnsetStateParameters(ParameterType type) {
  return Changed(Key("state", type), [type](RenderState& state) { return state.entity.UnsetStateParameters(type); },
                 StatusCode::CODE_UNKNOWN_ERROR);
}

StatusCode ExclusiveSynthesizer::UnsetFrameParameters(ParameterType type) {
  return Changed(Key("frame", type), [type](RenderState& state) { return state.entity.UnsetFrameParameters(type); },
                 StatusCode::CODE_UNKNOWN_ERROR);
}

StatusCode ExclusiveSynthesizer::GetPhonemeParameters(ParameterType type, std::vector<double>& values) {
  return Read([&](RenderState& state) {
    return Refused(state.entity.GetPhonemeParameters(type, values), StatusCode::CODE_UNKNOWN_ERROR);
  });
}

StatusCode ExclusiveSynthesizer::GetStateParameters(ParameterType type, std::vector<double>& values) {
  // A timing the synthesizer guards itself is read from the newest state wherever it is, without stopping an
  // asynchronous render on it and without keeping it from the real-time renders.
  if (type == ParameterType::TIMING && !InMyUpdate()) {
    try {
      const std::lock_guard<std::mutex> calls(call_mutex_);
      const std::lock_guard<std::mutex> lock(mutex_);
      if (newest_ != nullptr && newest_->entity.ReadsTimingAlongsideRenders())
        return Refused(newest_->entity.GetStateParameters(type, values), StatusCode::CODE_UNKNOWN_ERROR);
    } catch (...) {
      return StatusOfCurrentException();
    }
  }
  return Read([&](RenderState& state) {
    return Refused(state.entity.GetStateParameters(type, values), StatusCode::CODE_UNKNOWN_ERROR);
  });
}

StatusCode ExclusiveSynthesizer::GetFrameParameters(ParameterType type, std::vector<double>& values,
                                                    double begin_seconds, double end_seconds, bool generate) {
  return Read([&](RenderState& state) {
    return Refused(state.entity.GetFrameParameters(type, values, begin_seconds, end_seconds, generate),
                   StatusCode::CODE_UNKNOWN_ERROR);
  });
}

}  // namespace dwsinger2
