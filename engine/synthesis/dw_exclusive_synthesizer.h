#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/dw_status_code.h"
#include "engine/synthesis/dw_exclusive_controller.h"
#include "engine/synthesis/dw_synthesis_condition.h"
#include "engine/synthesis/dw_synthesis_notifier.h"
#include "engine/synthesis/dw_synthesizer_entity.h"
#include "engine/synthesis/vocoder/dw_parameter_type.h"

namespace dwsinger2 {

class Configuration;
class ILabelWithTime;
class ISynthesizerCreator;

// The synthesis session of one singer: a synthesizer entity behind the controller's mutex. Every call
// that changes the entity first stops a running asynchronous synthesis and waits for its end; the value
// getters only take the mutex. The state timing, where the synthesizer guards its read itself, is read while a
// synthesis runs. While real-time renders sing from the caller's excitation, a call that stops the synthesis takes
// the session between two of them. Failures come back as status codes, exceptions included.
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
  ~ExclusiveSynthesizer() override;

  // Builds the synthesizer from a voice with `configuration`, replacing any earlier one.
  StatusCode Initialize(const ISynthesizerCreator& creator, const Configuration& configuration);
  StatusCode Finalize();
  void ReleaseCache();
  StatusCode SetLabel(const ILabelWithTime& label);
  // Starts the workers on the frames a real-time render from `seconds` takes first; returns without waiting for
  // them. CODE_INVALID_INPUT_ERROR for a time the chain cannot reach.
  StatusCode Prefetch(double seconds);
  // Whether a real-time render at the position last prefetched or played gets frames at once.
  bool IsPrefetched();

  // Asynchronous: starts the synthesis on the worker and returns 0; its outcome reaches only the
  // request's notifiers. Synchronous: renders on the calling thread holding the mutex and returns the
  // outcome. The request is read before the call returns. A synchronous request that does not wait for
  // frames does not wait for the mutex either: while another call holds it, it gets the output the
  // entity holds for a change, or nothing.
  StatusCode Synthesize(const ICondition& request, bool asynchronous);
  // A real-time render of the output the entity holds for a change, over the request's range as far as it is
  // held: takes no lock of the session and never waits, whoever holds the session. Nothing is rendered where
  // nothing is held.
  StatusCode PlayHeld(const ICondition& request);

  // Opens, on the calling thread, one update of what is sung; updates nest, and the outermost EndUpdate closes it.
  // The first call of that thread inside it that stops the synthesis takes the session, with the workers paused,
  // and keeps it until the update closes: every change and read the thread makes meanwhile runs in that one take,
  // with one held output and one restart of the workers at the play position at its end. Other threads' calls wait
  // for the close once the session is taken; a real-time render meanwhile plays the held output.
  void BeginUpdate();
  void EndUpdate();
  // Takes that changed what is sung: each change outside an update, and each update whose take changed something.
  std::uint64_t GetUpdateCount() const { return update_count_.load(std::memory_order_relaxed); }
  // Stops the running asynchronous synthesis and waits for its end; inside the calling thread's taken update too.
  StatusCode Stop();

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
  // Runs `call` on the entity after stopping any synthesis; exceptions become status codes. With `afterARender`, for a
  // call that may hold the session for longer than the time left between two real-time renders sung from the
  // caller's excitation, the call takes the session as one of them ends.
  template <typename Call>
  StatusCode Stopped(Call call, bool afterARender = false);
  // The same for a call that changes what is sung: the entity first holds the output a real-time render
  // has ready, so that playback goes on singing it while the new render is made, and the workers then start
  // the new render at the play position. With `pauseWorkers`, for a change that always stops the workers, their
  // running passes end before the session is taken.
  template <typename Call>
  StatusCode Changed(Call call, bool pauseWorkers = false);
  // Takes the session for the calling thread's open update unless it holds it already; throws as a take would.
  void TakeForUpdate();
  // Whether the calling thread has an open update, and whether that update holds the session.
  bool InMyUpdate() const { return update_owner_.load(std::memory_order_acquire) == std::this_thread::get_id(); }
  bool InMyTake() const { return InMyUpdate() && update_.taken; }
  // The session's mutex for a getter: locked, unless the calling thread's update holds it already.
  std::unique_lock<std::mutex> ReadLock() const;
  // Synthesize for a real-time render: tries the session only.
  StatusCode SynthesizeInRealTime(const ICondition& request);

  // When the real-time renders begin and end, so that a call takes the session between two of them: a render sung from
  // the caller's excitation has nothing held to play while the session is taken.
  class RealtimeRenders {
   public:
    // On the audio thread as a real-time render that began at `start` ends: takes no lock and allocates nothing.
    void Ended(std::chrono::steady_clock::time_point start, bool excitation);
    // Returns once a hold of `hold` may begin without meeting the next render sung from the caller's excitation: at
    // once when none is playing or the hold ends before the next one is due, otherwise as soon as a render ends that
    // leaves the room, or, after two periods in which none did, as the next one on time ends (after eight, as any
    // ends); four periods after the last render when none ends. A hold longer than a render leaves begins as one ends
    // on time.
    void AwaitRoomFor(std::chrono::nanoseconds hold) const;

   private:
    // The starts' intervals whose median is the period: a late render and the one that catches up after it do not
    // move it.
    static constexpr std::size_t INTERVALS = 5;

    std::atomic<std::uint64_t> ended_{0};
    // Steady clock nanoseconds: the last render's end, how long it took, the period, and when the next render is due
    // at the earliest.
    std::atomic<std::int64_t> end_{0};
    std::atomic<std::int64_t> busy_{0};
    std::atomic<std::int64_t> period_{0};
    std::atomic<std::int64_t> due_{0};
    // Whether the last render came when it was due, not late or catching up.
    std::atomic<bool> on_time_{true};
    std::atomic<bool> excitation_{false};
    // For the audio thread only: the last start, the last intervals between starts, the time the last render was
    // due, which follows its start unless it was late, and by how much it was.
    std::int64_t last_start_ = 0;
    std::array<std::int64_t, INTERVALS> intervals_{};
    std::size_t interval_count_ = 0;
    std::int64_t grid_ = 0;
    std::int64_t lateness_ = 0;
  };

  // The open update of update_owner_, touched by that thread only.
  struct OpenUpdate {
    int depth = 0;
    bool taken = false;
    bool held = false;      // the output is held for a change
    bool changed = false;
    bool label = false;     // a new label was set
    bool paused = false;    // the workers are paused
    std::chrono::steady_clock::time_point taken_at;
    std::unique_lock<std::mutex> calls;
    std::unique_lock<std::mutex> session;
  };
  OpenUpdate update_;
  std::atomic<std::thread::id> update_owner_{};
  std::atomic<std::uint64_t> update_count_{0};

  RealtimeRenders realtime_;
  // How long the last new label held the session; under call_mutex_.
  std::chrono::nanoseconds label_hold_{0};
  // Taken before mutex_ by every call that stops the synthesis: a timing read that the synthesizer guards itself
  // takes this one alone, so that no other call changes the entity meanwhile while renders go on.
  std::mutex call_mutex_;
  // Used under mutex_, by the running process with no caller inside, or by a guarded timing read under call_mutex_.
  SynthesizerEntity entity_;
};

}  // namespace dwsinger2
