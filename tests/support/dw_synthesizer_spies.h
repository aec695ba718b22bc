/*
 * Stands in for the parts a synthesizer drives, so a test can check the order in which they are
 * called. Each spy keeps a reference to one shared log and appends a short text when a call of
 * interest arrives; spies built on the same log therefore interleave their entries in true call
 * order. The log must outlive the spies. The timing spy also keeps the values it is given, so
 * later getters answer with them, while the other spies hold no state beyond a name and the log.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/parameters/dw_async_generator.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_timing_generator.h"
#include "engine/synthesis/vocoder/dw_vocoder_filter.h"

namespace dwtest {

// Spies that write what a synthesizer does to them into one shared log, in call order.
using SpyLog = std::vector<std::string>;

// The name is part of the entry, so releasers sharing a log stay distinguishable: one named "mgc"
// writes "release mgc".
class SpyReleaser : public dwsinger2::IParameterCacheReleaser {
 public:
  SpyReleaser(std::string name, SpyLog& log) : name_(std::move(name)), log_(log) {}
  void ReleaseCache() override { log_.push_back("release " + name_); }

 private:
  std::string name_;
  SpyLog& log_;
};

class SpyAsyncGenerator : public dwsinger2::IAsyncGenerator {
 public:
  SpyAsyncGenerator(std::string name, SpyLog& log) : name_(std::move(name)), log_(log) {}
  void StopAsyncProcessing() override { log_.push_back("stop " + name_); }

 private:
  std::string name_;
  SpyLog& log_;
};

// Only a reset is logged; the per-frame calls do nothing, so the log does not grow with the number
// of frames and the samples passed to Apply stay as they were.
class SpyVocoderFilter : public dwsinger2::IVocoderFilter {
 public:
  explicit SpyVocoderFilter(SpyLog& log) : log_(log) {}
  void SetAlpha(double) override {}
  void StartOfFrame(const double*, std::size_t, std::size_t) override {}
  void Apply(std::size_t, double*) override {}
  void EndOfFrame() override {}
  void Reset() override { log_.push_back("filter reset"); }

 private:
  SpyLog& log_;
};

// A timing generator that only logs; its speed ratio and tune are plain values.
class SpyTimingGenerator : public dwsinger2::IAdvancedTimingGenerator {
 public:
  explicit SpyTimingGenerator(SpyLog& log) : log_(log) {}

  // A refused open is still logged: Open writes its entry first and then answers false, so a test
  // can tell a refusal from a call that never came.
  SpyTimingGenerator& RefuseOpen(bool refuse = true) {
    refuse_open_ = refuse;
    return *this;
  }

  bool Open(const dwsinger2::ILabelWithTime&) override {
    log_.push_back("timing open");
    return !refuse_open_;
  }
  void Close() override { log_.push_back("timing close"); }
  // Lookups leave no entry, and no frame has a valid timing here.
  const TimingInfo& GetTimingInfo(std::size_t) override { return dwsinger2::INVALID_TIMING_INFO; }
  std::size_t GetPdfDuration(std::size_t, std::size_t) override { return 0; }
  void ReleaseCache() override { log_.push_back("release timing"); }
  dwsinger2::StatusCode CreateStructure(const dwsinger2::SynthesisConfiguration&) override {
    return dwsinger2::StatusCode::CODE_SUCCESS;
  }
  void SetSpeedRatio(double ratio) override {
    // std::to_string writes six decimals, so a ratio of 1.5 is logged as "speed 1.500000";
    // expected logs must spell it that way. The tune below follows the same form.
    log_.push_back("speed " + std::to_string(ratio));
    speed_ = ratio;
  }
  double GetSpeedRatio() const override { return speed_; }
  bool SetTimingTune(double tune) override {
    log_.push_back("tune " + std::to_string(tune));
    tune_ = tune;
    return true;
  }
  double GetTimingTune() const override { return tune_; }
  // The forced timing stands in for the decided one.
  bool GetTimingParameters(std::vector<unsigned long>& timing) override {
    // Answers true even when nothing was forced; the caller's list is then emptied.
    timing = forced;
    return true;
  }
  bool IsForcedTimingParameterUpdated(const std::vector<unsigned long>& timing) const override {
    // Compares whole lists: with {3, 5} forced, {3, 5} is not an update but {3, 6} or an empty
    // list is.
    return timing != forced;
  }
  bool SetForcedTimingParameters(const std::vector<unsigned long>& timing) override {
    log_.push_back("force timing");
    forced = timing;
    return true;
  }
  void ClearForcedTimingParameters() override {
    log_.push_back("clear timing");
    forced.clear();
  }

  // Public so that a test can preset or read the timing without adding a "force timing" entry to
  // the log.
  std::vector<unsigned long> forced;

 private:
  SpyLog& log_;
  bool refuse_open_ = false;
  double speed_ = 1.0;
  double tune_ = 0.0;
};

}  // namespace dwtest
