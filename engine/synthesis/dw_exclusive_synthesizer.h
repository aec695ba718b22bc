#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/synthesis/dw_exclusive_controller.h"
#include "engine/synthesis/dw_synthesis_condition.h"
#include "engine/synthesis/dw_synthesis_notifier.h"
#include "engine/synthesis/dw_synthesizer_entity.h"
#include "engine/synthesis/vocoder/dw_parameter_type.h"

namespace dwsinger2 {

class ILabelWithTime;
class ISynthesizerCreator;

// The synthesis session of one singer. It keeps two complete synthesis chains (render states). Real-time renders
// play only the current one, which the session's other calls never touch; every change is made on the other one,
// which first catches up with the changes it missed, is then started at the play position and is handed to the
// real-time renders as pending. A real-time render swaps to a pending state at the start of a block once that
// state has the block ready, fading from the old state's output to the new one's, and then hands the old state
// back. Real-time renders take no lock and never wait for the other calls, nor they for a render but to get a
// state back. The other calls use the state that is not current, serialised by the controller's mutex: every call
// that changes it first stops a running asynchronous synthesis and waits for its end; the value getters only take
// the mutex. A call that only reads neither builds a state afresh nor takes back the state the renders swap to
// next while they play: the values come from the newest state wherever it is, the curves from the spare state
// brought up to the song as it stands. A session made for renders that never play in real time builds its second
// state only when it is first needed. Failures come back as status codes, exceptions included.
class ExclusiveSynthesizer : public ExclusiveController {
 public:
  // One synthesis request as the session reads it when Synthesize is called.
  class ICondition {
   public:
    virtual ~ICondition() = default;
    virtual const SynthesizerEntity::Condition& GetCondition() const = 0;
    virtual bool GetNonBlockFlag() const = 0;
    virtual std::vector<double>* GetWaveformBuffer() const = 0;
    virtual const std::vector<double>* GetExcitation() const = 0;
    virtual const std::string& GetSaveFilePath() const = 0;
    virtual unsigned long GetSaveFileType() const = 0;
    // A new notifier owned by the caller, or null.
    virtual ISynthesisNotifier* CreateNotifier() const = 0;
    // Decibels.
    virtual double GetMasterVolume() const = 0;
  };

  // A request whose caller notifier (not owned) is wrapped in an `Adapter` for each synthesis.
  template <typename Notifier, typename Adapter>
  class Condition : public ICondition {
   public:
    const SynthesizerEntity::Condition& GetCondition() const override { return condition_; }
    // Negative times throw std::invalid_argument and keep the stored time.
    void SetBeginTime(double seconds) { condition_.SetBeginTime(seconds); }
    void UnsetBeginTime() { condition_ = WithTimes(-1, condition_.GetEndTime()); }
    void SetEndTime(double seconds) { condition_.SetEndTime(seconds); }
    void UnsetEndTime() { condition_ = WithTimes(condition_.GetBeginTime(), -1); }

    bool GetNonBlockFlag() const override { return non_block_; }
    void SetNonBlockFlag(bool non_block) { non_block_ = non_block; }
    std::vector<double>* GetWaveformBuffer() const override { return buffer_; }
    void SetWaveformBuffer(std::vector<double>* buffer) { buffer_ = buffer; }
    const std::vector<double>* GetExcitation() const override { return condition_.GetExcitation(); }
    void SetExcitation(const std::vector<double>* excitation) { condition_.SetExcitation(excitation); }
    const std::string& GetSaveFilePath() const override { return save_path_; }
    unsigned long GetSaveFileType() const override { return save_type_; }
    // An unknown type saves 16-bit integers.
    void SetSaveFilePath(const std::string& path, unsigned long type) {
      save_path_ = path;
      save_type_ = type <= SynthesisCondition::WAV_32BIT_FLOAT ? type : SynthesisCondition::WAV_16BIT_INTEGER;
    }
    void SetNotifier(Notifier* notifier) { notifier_ = notifier; }
    ISynthesisNotifier* CreateNotifier() const override {
      return notifier_ != nullptr ? new Adapter(notifier_) : nullptr;
    }
    double GetMasterVolume() const override { return master_volume_; }
    void SetMasterVolume(double decibels) { master_volume_ = decibels; }

   private:
    SynthesizerEntity::Condition WithTimes(double begin, double end) const {
      SynthesizerEntity::Condition condition;
      condition.SetExcitation(condition_.GetExcitation());
      if (begin >= 0) condition.SetBeginTime(begin);
      if (end >= 0) condition.SetEndTime(end);
      return condition;
    }

    SynthesizerEntity::Condition condition_;
    bool non_block_ = false;
    std::vector<double>* buffer_ = nullptr;
    std::string save_path_;
    unsigned long save_type_ = SynthesisCondition::WAV_16BIT_INTEGER;
    Notifier* notifier_ = nullptr;
    double master_volume_ = 0;
  };

  ExclusiveSynthesizer() = default;
  // `plays_in_real_time` false: the session is for renders that wait for their frames (a cut render's further
  // singer), and Initialize builds only the state its calls use.
  explicit ExclusiveSynthesizer(bool plays_in_real_time) : plays_in_real_time_(plays_in_real_time) {}
  ~ExclusiveSynthesizer() override;

  // Builds the synthesizer from a voice with `configuration`, replacing any earlier one.
  StatusCode Initialize(const ISynthesizerCreator& creator, const Configuration& configuration);
  StatusCode Finalize();
  void ReleaseCache();
  StatusCode SetLabel(const ILabelWithTime& label);
  // Starts the workers on the frames a real-time render from `seconds` takes first, in a state the real-time
  // renders swap to once it has them; returns without waiting for them. CODE_INVALID_INPUT_ERROR for a time the
  // chain cannot reach.
  StatusCode Prefetch(double seconds);
  // Whether a real-time render at the position last prefetched or played gets frames at once.
  bool IsPrefetched();

  // Asynchronous: starts the synthesis on the worker and returns 0; its outcome reaches only the
  // request's notifiers. Synchronous: renders on the calling thread holding the mutex and returns the
  // outcome. The request is read before the call returns. A synchronous request that does not wait for
  // frames (a real-time render) plays the current state without taking any lock, swapping to a pending state
  // that is ready; it renders nothing while the session is being rebuilt (Initialize, Finalize, a new rate) or
  // while another real-time render runs.
  StatusCode Synthesize(const ICondition& request, bool asynchronous);

  // Opens, on the calling thread, one update of what is sung; updates nest, and the outermost EndUpdate closes it.
  // The first call of that thread inside it that stops the synthesis takes the session and keeps it until the
  // update closes: every change and read the thread makes meanwhile runs in that one take, and the changed state
  // is handed to the real-time renders once, at its end. Other threads' calls wait for the close once the session
  // is taken; real-time renders meanwhile play on from the current state.
  void BeginUpdate();
  void EndUpdate();
  // Takes that changed what is sung: each change outside an update, and each update whose take changed something.
  std::uint64_t GetUpdateCount() const { return update_count_.load(std::memory_order_relaxed); }
  // Stops the running asynchronous synthesis and waits for its end; inside the calling thread's taken update too.
  StatusCode Stop();

  // Where the output of the old state fades into the new one's at a swap, along a raised cosine: the two differ
  // where the change did, and a switch sample for sample clicks. Short enough not to blur an edit, long enough to
  // put next to nothing above 16 kHz.
  static constexpr double SWAP_FADE_SECONDS = 0.010;
  // A state swapped in renders this much before the swap position first and drops it, so that its filters and
  // resampler run warm where it is heard.
  static constexpr double SWAP_PREROLL_SECONDS = 0.005;
  // A pending state takes over from a current one that sings only once its frames are ready this far beyond the
  // block it rendered: its workers' first step after a start may cover little more than that block, and the blocks
  // after a swap would otherwise wait on their next.
  static constexpr double SWAP_AHEAD_SECONDS = 0.025;
  // For tests: called on the changing thread once a change (or an update's changes) is made on the spare state,
  // before that state is handed to the real-time renders.
  void SetPreparingHook(std::function<void()> hook) { preparing_hook_ = std::move(hook); }
  // For tests and benchmarks: how many times real-time renders swapped to a new state.
  std::uint64_t GetSwapCount() const { return swaps_.load(std::memory_order_relaxed); }

  StatusCode SetGlobalSpeedRatio(double ratio);
  double GetGlobalSpeedRatio() const;
  StatusCode SetGlobalTimingTune(double tune);
  double GetGlobalTimingTune() const;
  // Alpha (type 3) is clamped to [-1, 1].
  StatusCode SetGlobalChange(ParameterType type, double value);
  double GetGlobalChange(ParameterType type) const;
  StatusCode SetVocoderChange(ParameterType type, double value);
  double GetVocoderChange(ParameterType type) const;
  StatusCode SetSamplingFrequency(unsigned long rate);
  unsigned long GetSamplingFrequency() const;
  // The synthesizer's frame in seconds: the step of its frame curves. Throws std::logic_error without a synthesizer.
  double GetFrameSeconds() const;
  StatusCode SetGlobalInterpolationRatio(const std::vector<double>& ratios, bool timbre);
  // Takes no lock: callers serialise it with the setter.
  StatusCode GetGlobalInterpolationRatio(std::vector<double>& ratios, bool timbre) const;

  StatusCode SetPhonemeParameters(ParameterType type, const std::vector<double>& values);
  StatusCode SetStateParameters(ParameterType type, const std::vector<double>& values);
  StatusCode SetFrameParameters(ParameterType type, const std::vector<double>& values);
  StatusCode UnsetPhonemeParameters(ParameterType type);
  StatusCode UnsetStateParameters(ParameterType type);
  StatusCode UnsetFrameParameters(ParameterType type);
  StatusCode GetPhonemeParameters(ParameterType type, std::vector<double>& values);
  StatusCode GetStateParameters(ParameterType type, std::vector<double>& values);
  StatusCode GetFrameParameters(ParameterType type, std::vector<double>& values, double begin_seconds,
                                double end_seconds, bool generate);

 private:
  // One complete synthesis chain, and how many of the recorded changes it has.
  struct RenderState {
    SynthesizerEntity entity;
    std::uint64_t applied = 0;
    // The session's copy of the label the state is open on.
    std::shared_ptr<const ILabelWithTime> label;
    // Whether the real-time renders played it since it was last built, and whether a label was opened on it since
    // (set by the session while it has the state).
    bool played = false;
    bool opened = false;
    // Whether the entity was built from the session's voice (a state is built when it is first needed).
    bool built = false;
  };
  // A change, made on one state and recorded for the other; false when the state refused it.
  using Change = std::function<bool(RenderState&)>;

  // Runs `call` with the session taken: in the calling thread's open update, or under the mutexes once any
  // synthesis has stopped, with `done` after it there, also when it throws; exceptions become status codes.
  template <typename Call, typename Done>
  StatusCode Taken(Call call, Done done);
  // Runs `call` on the editing state after stopping any synthesis; exceptions become status codes.
  template <typename Call>
  StatusCode Stopped(Call call);
  // The same for a call that only reads: `call` gets the state Reading gives.
  template <typename Call>
  StatusCode Read(Call call);
  // The same for a change: `change` is made on the editing state and recorded for the other one; `refusal` is the
  // status when it answers false. The changed state then goes to the real-time renders.
  StatusCode Changed(std::string key, Change change, StatusCode::Code refusal);
  // Takes the session for the calling thread's open update unless it holds it already.
  void TakeForUpdate();
  bool InMyUpdate() const { return update_owner_.load(std::memory_order_acquire) == std::this_thread::get_id(); }
  bool InMyTake() const { return InMyUpdate() && update_.taken; }
  // The session's mutex for a getter: locked, unless the calling thread's update holds it already.
  std::unique_lock<std::mutex> ReadLock() const;

  // The editing state, under mutex_: the state that is not current, got back from the real-time renders where
  // they have it (waiting for a swap's fade at most briefly), and caught up with every recorded change.
  RenderState& Editing();
  // Under mutex_, for a call that only reads: a state that has every recorded change and that the real-time renders
  // do not use, got without building it afresh (unless it was never built) and without taking back the state they
  // swap to next while they play, unless their swap keeps the read waiting beyond a bound; the one they swapped away
  // from is waited for (its fade) at most briefly.
  RenderState& Reading();
  // Under mutex_: makes on `state` the recorded changes made since it had them all, in the order they were made.
  void CatchUp(RenderState& state);
  // Whether a real-time render ended a moment ago.
  bool RendersRunning() const;
  // Under mutex_, once a call is done with the editing state: when it sings otherwise than the current state, or a
  // prefetch moved it, it is started at the play position (unless `started`) and handed over as pending.
  void Release(bool started = false);
  // Under mutex_: builds `state` afresh from the voice and makes the recorded changes on it.
  void Rebuild(RenderState& state);
  // Under mutex_: the other state than `state`.
  RenderState& Other(const RenderState& state) { return state_a_.get() == &state ? *state_b_ : *state_a_; }
  // Keeps the real-time renders out until Unbar, once a running one has ended, and takes both states back.
  void Bar();
  void Unbar();
  // Bars the real-time renders for as long as it lives.
  class BarredRenders {
   public:
    explicit BarredRenders(ExclusiveSynthesizer& session) : session_(session) { session_.Bar(); }
    ~BarredRenders() { session_.Unbar(); }
    BarredRenders(const BarredRenders&) = delete;
    BarredRenders& operator=(const BarredRenders&) = delete;

   private:
    ExclusiveSynthesizer& session_;
  };
  // Makes the real-time buffers for the states' output rate.
  void ReserveRealtime();

  // Synthesize for a real-time render.
  StatusCode SynthesizeInRealTime(const ICondition& request);
  // The real-time block of `request` from `begin` to `end` (output samples) into rt_output_.
  void RenderRealtimeBlock(std::uint64_t begin, std::uint64_t end, const std::vector<double>* excitation);

  // The open update of update_owner_, touched by that thread only.
  struct OpenUpdate {
    int depth = 0;
    bool taken = false;
    bool changed = false;
    std::unique_lock<std::mutex> calls;
    std::unique_lock<std::mutex> session;
  };
  const bool plays_in_real_time_ = true;
  OpenUpdate update_;
  std::atomic<std::thread::id> update_owner_{};
  std::atomic<std::uint64_t> update_count_{0};
  std::function<void()> preparing_hook_;

  // Taken before mutex_ by every call that stops the synthesis: a timing read that the synthesizer guards itself
  // takes this one alone, so that no other call changes the state meanwhile while an asynchronous render goes on.
  std::mutex call_mutex_;

  // The two states. Where each is: the current one belongs to the real-time renders (to the session only while
  // they are barred); the other is the editing one (editing_, under mutex_), or pending, or fading out after a
  // swap, or retired, each slot an atomic pointer that whoever takes it exchanges for null.
  std::unique_ptr<RenderState> state_a_ = std::make_unique<RenderState>();
  std::unique_ptr<RenderState> state_b_ = std::make_unique<RenderState>();
  std::atomic<RenderState*> current_{state_a_.get()};
  std::atomic<RenderState*> pending_{nullptr};
  std::atomic<RenderState*> fading_{nullptr};
  std::atomic<RenderState*> retired_{nullptr};
  // Under mutex_: the editing state when the session has it; the voice and configuration the states are built
  // from and the rate set since; the song's changes as they stand, the last of each kind and type, and how many
  // changes were made (a state has them all when its `applied` equals it); whether a prefetch moved the editing
  // state since the real-time renders last took it.
  RenderState* editing_ = state_b_.get();
  const ISynthesizerCreator* creator_ = nullptr;
  Configuration configuration_;
  unsigned long rate_ = 0;
  struct Recorded {
    std::string key;
    Change change;
    // The change's number: the session's count of changes once it was made.
    std::uint64_t version = 0;
  };
  std::vector<Recorded> record_;
  std::uint64_t version_ = 0;
  // Under mutex_: the state last caught up with every change. Its song changes only under mutex_, wherever it is,
  // so that a timing read the synthesizer guards itself reads it while real-time renders play it.
  RenderState* newest_ = state_b_.get();
  bool prefetched_ = false;
  // Under mutex_: whether a read took the state the renders were to swap to next, which goes back to them after it.
  bool read_pending_ = false;
  // The interpolation ratios as last set, read without the mutex; under ratios_mutex_.
  mutable std::mutex ratios_mutex_;
  std::vector<double> ratios_[2];
  bool ratios_known_ = false;

  // Set by Bar; a real-time render sets rendering_ while it runs and renders nothing while barred_ is set.
  std::atomic<bool> barred_{false};
  std::atomic<bool> rendering_{false};
  // Written by the real-time renders: where the last one ended (or where a prefetch moved playback), whether one
  // ever played, how many ran, and how many swapped.
  std::atomic<std::uint64_t> play_end_{0};
  std::atomic<bool> played_{false};
  std::atomic<bool> rt_full_{false};
  std::atomic<std::uint64_t> blocks_{0};
  std::atomic<std::uint64_t> swaps_{0};
  // When the last real-time render ended (the steady clock's count), and the rate the renders run at (set while
  // they are barred).
  std::atomic<std::int64_t> rt_ended_at_{0};
  std::atomic<unsigned long> rt_rate_{0};

  // The real-time renders' own, reserved by ReserveRealtime while they are barred: the block they deliver, the
  // old and the new state's block at a swap, the excitation of a pre-roll and the excitation last given (its last
  // pre-roll's worth), where the last block ended, and how far the fade from the fading state has come.
  std::vector<double> rt_output_;
  std::vector<double> rt_other_;
  std::vector<double> rt_excitation_;
  std::vector<double> rt_kept_;
  std::uint64_t rt_end_ = 0;
  bool rt_continues_ = false;
  std::size_t rt_faded_ = 0;
};

}  // namespace dwsinger2
