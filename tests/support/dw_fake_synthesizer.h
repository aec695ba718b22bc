#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/synthesis/vocoder/dw_synthesizer.h"
#include "tests/support/dw_scripted_node.h"

namespace dwtest {

// What a FakeSynthesizer sings.
struct FakeSynthesizerSettings {
  std::size_t sampling_frequency = 48000;
  std::size_t frame_period = 240;
  std::size_t frames = 100;
  bool realtime_speed_control = false;
  // Given excitation passes through unchanged.
  bool use_given_excitation = false;
  // The value of each sample, by its index from the start.
  std::function<double(std::size_t sample)> value = [](std::size_t sample) { return static_cast<double>(sample); };
  // A global C0 change is added to every sample, so that what a change sets is heard.
  bool c0_shifts_samples = false;
  // Called where a synthesizer with workers waits for their running pass: when it opens a label and when it
  // pauses them.
  std::function<void()> end_pass = [] {};
  // Called as it opens a label, once any running pass has ended: the time a label takes to open.
  std::function<void()> opening = [] {};
  // Called as it starts its workers on the frames ahead: the time a prefetch takes.
  std::function<void()> prefetching = [] {};
};

// A synthesizer over a RampNode of frame_period values per frame. It logs every operation but the
// reading ones (the node logs reads and seeks) as text, for example "SetGlobalChange 5 1.5", keeps
// what its setters are given, and answers every bool operation but Open with a settable result.
// Under real-time speed control one read fills a block of the caller's length from its own sample
// cursor, which a seek sets to the frame's first sample.
class FakeSynthesizer : public dwsinger2::ISynthesizer {
 public:
  explicit FakeSynthesizer(FakeSynthesizerSettings settings);
  // The node reads through this object.
  FakeSynthesizer(const FakeSynthesizer&) = delete;
  FakeSynthesizer& operator=(const FakeSynthesizer&) = delete;

  // Scripted misbehaviour (ThrowOnRead, AnswerSeeksWrongly, MaxPerRead, RefuseOpen) and the read log.
  RampNode& Node() { return node_; }
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // Off: neither the calls nor the node's reads are logged, so that a render costs the fake no allocation.
  void KeepLog(bool keep) {
    keep_calls_ = keep;
    node_.KeepLog(keep);
  }
  void SetResult(bool result) { result_ = result; }
  // Its workers made the frames up to `frame` (exclusive) and are held back there: a read that does not wait
  // takes none beyond it, and IsReadyAhead answers by it. Unlimited at first.
  void MadeUntil(std::size_t frame) { made_until_.store(frame); }
  // What the parameter getters hand out.
  void SetParameterValues(std::vector<double> values) { parameter_values_ = std::move(values); }
  // The vector of the last parameter setter.
  const std::vector<double>& LastValues() const { return last_values_; }
  double SampleValue(std::size_t sample) const { return settings_.value(sample) + Shift(); }

  bool Open(const dwsinger2::ILabelWithTime& label) override;
  void Close() override;
  std::size_t Read(std::size_t frames, dwsinger2::IParameters<double>& out) override;
  unsigned long Seek(int offset, std::ios_base::seekdir direction) override;
  unsigned long GetPosition() override { return node_.GetPosition(); }

  void ReleaseCache() override { Log("ReleaseCache"); }
  bool UseGivenExcitation() const override { return settings_.use_given_excitation; }
  void PauseAsyncProcessing() override { settings_.end_pass(); }
  void Prefetch() override { settings_.prefetching(); }
  bool IsReadyAhead(std::size_t frames) override { return made_until_.load() >= node_.GetPosition() + frames; }
  std::size_t ReadPartOfFrameWithGivenExcitation(std::size_t frame, std::size_t offset, std::size_t count,
                                                 double* samples) override;
  const dwsinger2::ILabelWithTime& GetLabel() const override;
  bool SetBlockFlag(bool block) override;
  std::size_t GetFramePeriod() const override { return settings_.frame_period; }
  std::size_t GetSamplingFrequency() const override { return settings_.sampling_frequency; }

  void SetGlobalSpeedRatio(double ratio) override;
  double GetGlobalSpeedRatio() const override;
  void SetGlobalTimingTune(double tune) override;
  double GetGlobalTimingTune() const override;
  bool SetGlobalInterpolationRatio(const std::vector<double>& weights) override;
  bool SetGlobalTimbreInterpolationRatio(const std::vector<double>& weights) override;
  const std::vector<double>& GetGlobalInterpolationRatio() const override;
  const std::vector<double>& GetGlobalTimbreInterpolationRatio() const override;
  bool SetGlobalChange(dwsinger2::ParameterType type, double value) override;
  double GetGlobalChange(dwsinger2::ParameterType type) const override;
  bool SetVocoderChange(dwsinger2::ParameterType type, double value) override;
  double GetVocoderChange(dwsinger2::ParameterType type) const override;
  bool GetPhonemeParameters(dwsinger2::ParameterType type, std::vector<double>& values) override;
  bool SetPhonemeParameters(dwsinger2::ParameterType type, const std::vector<double>& values) override;
  bool UnsetPhonemeParameters(dwsinger2::ParameterType type) override;
  bool GetStateParameters(dwsinger2::ParameterType type, std::vector<double>& values) override;
  bool SetStateParameters(dwsinger2::ParameterType type, const std::vector<double>& values) override;
  bool UnsetStateParameters(dwsinger2::ParameterType type) override;
  bool GetFrameParameters(dwsinger2::ParameterType type, std::vector<double>& values, double begin_seconds,
                          double end_seconds, bool generate) override;
  bool SetFrameParameters(dwsinger2::ParameterType type, const std::vector<double>& values) override;
  bool UnsetFrameParameters(dwsinger2::ParameterType type) override;
  bool RealtimeSpeedControl() const override { return settings_.realtime_speed_control; }

 private:
  void Log(const std::string& call) const {
    if (keep_calls_) calls_.push_back(call);
  }
  bool LogSet(const std::string& name, dwsinger2::ParameterType type, const std::vector<double>& values);
  bool LogGet(const std::string& name, dwsinger2::ParameterType type, std::vector<double>& values);
  std::size_t TotalSamples() const { return settings_.frames * settings_.frame_period; }
  double Shift() const { return settings_.c0_shifts_samples ? c0_shift_ : 0.0; }

  FakeSynthesizerSettings settings_;
  RampNode node_;
  const dwsinger2::ILabelWithTime* label_ = nullptr;
  std::size_t realtime_cursor_ = 0;
  bool result_ = true;
  bool block_ = true;
  std::atomic<std::size_t> made_until_{static_cast<std::size_t>(-1) / 2};
  mutable std::vector<std::string> calls_;
  bool keep_calls_ = true;
  double speed_ratio_ = 1.0;
  double timing_tune_ = 0.0;
  double c0_shift_ = 0.0;
  std::vector<double> interpolation_ratio_{1.0};
  std::vector<double> timbre_interpolation_ratio_{1.0};
  std::map<dwsinger2::ParameterType, double> global_changes_;
  std::map<dwsinger2::ParameterType, double> vocoder_changes_;
  std::vector<double> parameter_values_;
  std::vector<double> last_values_;
};

// Builds FakeSynthesizers of one setting and records the configuration it was asked with.
class FakeSynthesizerCreator : public dwsinger2::ISynthesizerCreator {
 public:
  explicit FakeSynthesizerCreator(FakeSynthesizerSettings settings = {});

  // Makes CreateSynthesizer give null.
  FakeSynthesizerCreator& GiveNull(bool null = true) {
    give_null_ = null;
    return *this;
  }
  const dwsinger2::Configuration& LastConfiguration() const { return configuration_; }
  std::size_t Creations() const { return creations_; }
  // The synthesizer made last (owned by whoever asked for it), null before.
  FakeSynthesizer* LastCreated() const { return last_created_; }
  // The one made `back` creations before the last.
  FakeSynthesizer* Created(std::size_t back) const {
    return back < created_.size() ? created_[created_.size() - 1 - back] : nullptr;
  }

  dwsinger2::ISynthesizer* CreateSynthesizer(const dwsinger2::Configuration& configuration) const override;
  const dwsinger2::LabelAnalyzer& GetLabelAnalyzer() const override { return analyzer_; }

 private:
  FakeSynthesizerSettings settings_;
  dwsinger2::LabelAnalyzer analyzer_;
  bool give_null_ = false;
  mutable dwsinger2::Configuration configuration_;
  mutable std::size_t creations_ = 0;
  mutable FakeSynthesizer* last_created_ = nullptr;
  mutable std::vector<FakeSynthesizer*> created_;
};

}  // namespace dwtest
