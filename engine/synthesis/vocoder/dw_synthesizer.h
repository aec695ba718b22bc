#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/synthesis/vocoder/dw_parameter_type.h"

namespace dwsinger2 {

class Configuration;
class ILabelWithTime;
class LabelAnalyzer;

// A synthesizer as the synthesis session drives it: opened on a timed label, read one frame of
// GetFramePeriod() output samples at a time, and edited through song-wide settings and per-phoneme,
// per-state and per-frame parameters. Setters answer false when they refuse a value.
class ISynthesizer : public IRandomAccessParameter<double> {
 public:
  // Opens the synthesizer on a timed label (times in seconds); false when it refuses the label.
  bool Open(const ILabelWithTime& label) override = 0;
  void Close() override = 0;
  virtual void ReleaseCache() = 0;
  // Whether the synthesizer filters samples the caller gives instead of making its own excitation.
  virtual bool UseGivenExcitation() const { return false; }
  // Filters `count` given excitation samples in `samples`, in place, into part of frame `frame`
  // starting at `offset`; returns the samples written.
  virtual std::size_t ReadPartOfFrameWithGivenExcitation(std::size_t frame, std::size_t offset, std::size_t count,
                                                         double* samples) {
    (void)frame;
    (void)offset;
    (void)count;
    (void)samples;
    return 0;
  }
  virtual const ILabelWithTime& GetLabel() const = 0;
  // Whether a read waits for frames still being generated.
  virtual bool SetBlockFlag(bool block) = 0;
  virtual std::size_t GetFramePeriod() const = 0;
  virtual std::size_t GetSamplingFrequency() const = 0;

  virtual void SetGlobalSpeedRatio(double ratio) = 0;
  virtual double GetGlobalSpeedRatio() const = 0;
  virtual void SetGlobalTimingTune(double tune) = 0;
  virtual double GetGlobalTimingTune() const = 0;
  virtual bool SetGlobalInterpolationRatio(const std::vector<double>& weights) = 0;
  virtual bool SetGlobalTimbreInterpolationRatio(const std::vector<double>& weights) = 0;
  virtual const std::vector<double>& GetGlobalInterpolationRatio() const = 0;
  virtual const std::vector<double>& GetGlobalTimbreInterpolationRatio() const = 0;
  virtual bool SetGlobalChange(ParameterType type, double value) = 0;
  virtual double GetGlobalChange(ParameterType type) const = 0;
  virtual bool SetVocoderChange(ParameterType type, double value) = 0;
  virtual double GetVocoderChange(ParameterType type) const = 0;

  virtual bool GetPhonemeParameters(ParameterType type, std::vector<double>& values) = 0;
  virtual bool SetPhonemeParameters(ParameterType type, const std::vector<double>& values) = 0;
  virtual bool UnsetPhonemeParameters(ParameterType type) = 0;
  virtual bool GetStateParameters(ParameterType type, std::vector<double>& values) = 0;
  // Whether GetStateParameters of the timing may run while another thread reads frames: the timing is read
  // under the lock the readers' timing lookups take.
  virtual bool ReadsTimingAlongsideReads() const { return false; }
  virtual bool SetStateParameters(ParameterType type, const std::vector<double>& values) = 0;
  virtual bool UnsetStateParameters(ParameterType type) = 0;
  // Reads a frame curve between two times in seconds (0 or below: from the first / to the last frame).
  virtual bool GetFrameParameters(ParameterType type, std::vector<double>& values, double begin_seconds,
                                  double end_seconds, bool generate) = 0;
  virtual bool SetFrameParameters(ParameterType type, const std::vector<double>& values) = 0;
  virtual bool UnsetFrameParameters(ParameterType type) = 0;

  // True when the synthesizer chooses its own block lengths: one Read of one frame fills a block of
  // whatever vector length the caller gives. Its output rate cannot be converted then.
  virtual bool RealtimeSpeedControl() const = 0;
  // Starts the workers on the frames a reader that does not wait takes from the position on, so that its
  // first read finds them ready; never waits for them. Without workers there is nothing to start.
  virtual void Prefetch() {}
  // Stops the workers, waiting for a running pass, and starts no new pass until ResumeAsyncProcessing, so that a
  // change waits for the workers before it takes what a real-time reader needs; a reader meanwhile takes the frames
  // ready. Without workers there is nothing to stop.
  virtual void PauseAsyncProcessing() {}
  virtual void ResumeAsyncProcessing() {}
  // Whether a real-time reader hears this synthesizer now: its workers' tasks then start before those of
  // synthesizers that are only made ahead. Takes no lock. Without workers there is nothing to order.
  virtual void SetHeard(bool heard) noexcept { (void)heard; }
  // Whether a reader that does not wait gets frames at the position at once.
  virtual bool IsPrefetched() { return true; }
  // For a reader that does not wait, without waiting: whether the frames it takes next are ready for at least
  // `frames` frames from the position. Without workers every frame is made as it is read.
  virtual bool IsReadyAhead(std::size_t frames) {
    (void)frames;
    return true;
  }
};

// A voice container that builds synthesizers.
class ISynthesizerCreator {
 public:
  virtual ~ISynthesizerCreator() = default;
  // A new synthesizer owned by the caller, or null when the voice cannot build one.
  virtual ISynthesizer* CreateSynthesizer(const Configuration& configuration) const = 0;
  virtual const LabelAnalyzer& GetLabelAnalyzer() const = 0;
};

}  // namespace dwsinger2
