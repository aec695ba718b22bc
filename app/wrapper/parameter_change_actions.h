#pragma once

// The undoable edits of a singer track's synthesis parameters: curves, timing, style ratios, global values, the
// voice and the vocoder log-F0 shift. Each holds its track by reference and copies its values at construction;
// failures come back only as the result of perform and undo.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "app/wrapper/singer_parameter_interfaces.h"

class DWSingerWrapper;

// A stretch of one of the six user curves, in coarse ticks from `start`; values past the curve's end lengthen it.
class FrameParameterChange : public juce::UndoableAction {
 public:
  FrameParameterChange(DWSingerWrapper& wrapper, std::uint64_t kind, const std::vector<double>& values,
                       std::uint64_t start);
  bool perform() override;
  bool undo() override;

 private:
  bool Write(const std::vector<double>& values);

  DWSingerWrapper& wrapper_;
  std::uint64_t kind_;
  std::uint64_t start_;
  size_t drawn_size_ = 0;  // the curve's length before the change
  std::vector<double> old_values_;
  std::vector<double> new_values_;
};

// A whole curve as it was: mode 0 puts it back on perform, mode 1 empties it on perform; undo of both puts the
// snapshot back. Other modes leave the curve alone.
class FrameParameterSave : public juce::UndoableAction {
 public:
  FrameParameterSave(DWSingerWrapper& wrapper, std::uint64_t kind, std::uint64_t mode);
  bool perform() override;
  bool undo() override;

  DWSingerWrapper& wrapper_;
  std::uint64_t kind_;
  std::uint64_t mode_;
  std::vector<double> snapshot_;
};

// A stretch of the phoneme timing from state `start`; with snapshots it also puts back the six curves as they
// were when the action was built, after the timing in both directions.
class DurationParameterChange : public juce::UndoableAction {
 public:
  DurationParameterChange(DWSingerWrapper& wrapper, const std::vector<double>& values, std::uint64_t start,
                          bool withCurveSnapshots);
  bool perform() override;
  bool undo() override;

 private:
  bool Write(const std::vector<double>& values, bool forward);

  DWSingerWrapper& wrapper_;
  std::uint64_t start_;
  bool with_curve_snapshots_;
  std::vector<double> old_values_;
  std::vector<double> new_values_;
  std::vector<std::unique_ptr<FrameParameterSave>> curve_snapshots_;
};

// The voice-mix ratios of the voice's styles.
class GlobalInterpolationRatioChange : public juce::UndoableAction {
 public:
  GlobalInterpolationRatioChange(DWSingerWrapper& wrapper, const std::vector<double>& ratios);
  bool perform() override;
  bool undo() override;

 private:
  bool Apply(const std::vector<double>& ratios);

  DWSingerWrapper& wrapper_;
  std::vector<double> old_ratios_;
  std::vector<double> new_ratios_;
};

// One of the five global values; ids above 4 change nothing.
class GlobalParameterChange : public juce::UndoableAction {
 public:
  GlobalParameterChange(DWSingerWrapper& wrapper, DWGlobalParameterID id, double oldValue, double newValue);
  bool perform() override;
  bool undo() override;

  DWSingerWrapper& wrapper_;
  DWGlobalParameterID id_;
  double old_value_;
  double new_value_;

 private:
  bool Apply(double value);
};

// The track's voice; the vocoder log-F0 shift in force stays across the change in both directions.
class VoiceChange : public juce::UndoableAction {
 public:
  VoiceChange(DWSingerWrapper& wrapper, const juce::ValueTree& voice);
  bool perform() override;
  bool undo() override;

 private:
  DWSingerWrapper& wrapper_;
  juce::ValueTree old_voice_;
  juce::ValueTree new_voice_;
};

class VocoderLogF0ShiftChange : public juce::UndoableAction {
 public:
  VocoderLogF0ShiftChange(DWSingerWrapper& wrapper, double oldShift, double newShift);
  bool perform() override;
  bool undo() override;

  DWSingerWrapper& wrapper_;
  double old_shift_;
  double new_shift_;
};
