#pragma once

// Snapshots of a track's parameters taken before a change that makes the song be analysed again, and the action
// pairs around that change: the before-action puts the snapshot back when the change is undone, the
// after-action analyses the changed song and applies the snapshot (or the loaded values) on perform and redo.

#include <array>
#include <memory>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "app/wrapper/duration_parameter_save.h"
#include "app/wrapper/parameter_change_actions.h"

class DWSingerWrapper;

// The six curve snapshots, in storage order, all of one mode.
using CurveSnapshots = std::array<std::unique_ptr<FrameParameterSave>, 6>;

// Timing and curves before a score or parameter change. Timing mode 0 carries the timing over to the new
// phonemes, 1 keeps the engine's own; curve mode 0 puts the curves back, 1 empties them.
class BufferForParameterSaveAction : public juce::ReferenceCountedObject {
 public:
  using Ptr = juce::ReferenceCountedObjectPtr<BufferForParameterSaveAction>;
  BufferForParameterSaveAction(DWSingerWrapper& wrapper, unsigned long timingMode, unsigned long curveMode);

  DurationParameterSave timing_;
  CurveSnapshots curves_;
};

// Timing, curves, global values and tuning pitch before a track's state is restored; the loaded values are the
// new values of the global and tuning members.
class BufferForProjectLoadAction : public juce::ReferenceCountedObject {
 public:
  using Ptr = juce::ReferenceCountedObjectPtr<BufferForProjectLoadAction>;
  BufferForProjectLoadAction(DWSingerWrapper& wrapper, const std::array<double, 5>& loadedGlobals, double loadedShift);

  DurationParameterSave timing_;
  CurveSnapshots curves_;
  std::array<std::unique_ptr<GlobalParameterChange>, 5> globals_;
  VocoderLogF0ShiftChange tuning_;
};

// As the project-load snapshot, with the style ratios of an imported project too.
class BufferForQPXLoadAction : public juce::ReferenceCountedObject {
 public:
  using Ptr = juce::ReferenceCountedObjectPtr<BufferForQPXLoadAction>;
  BufferForQPXLoadAction(DWSingerWrapper& wrapper, const std::array<double, 5>& importedGlobals,
                         const std::vector<double>& importedRatios, double importedShift);

  DurationParameterSave timing_;
  CurveSnapshots curves_;
  std::array<std::unique_ptr<GlobalParameterChange>, 5> globals_;
  GlobalInterpolationRatioChange ratios_;
  VocoderLogF0ShiftChange tuning_;
};

class ParameterSaveActionBeforeScoreChange : public juce::UndoableAction {
 public:
  ParameterSaveActionBeforeScoreChange(DWSingerWrapper& wrapper, BufferForParameterSaveAction::Ptr buffer);
  bool perform() override { return true; }
  bool undo() override;

 private:
  DWSingerWrapper& wrapper_;
  BufferForParameterSaveAction::Ptr buffer_;
};

class ParameterSaveActionAfterScoreChange : public juce::UndoableAction {
 public:
  ParameterSaveActionAfterScoreChange(DWSingerWrapper& wrapper, BufferForParameterSaveAction::Ptr buffer);
  bool perform() override;
  bool undo() override { return true; }

 private:
  DWSingerWrapper& wrapper_;
  BufferForParameterSaveAction::Ptr buffer_;
};

class ParameterChangeActionBeforeProjectLoad : public juce::UndoableAction {
 public:
  ParameterChangeActionBeforeProjectLoad(DWSingerWrapper& wrapper, BufferForProjectLoadAction::Ptr buffer);
  bool perform() override { return true; }
  bool undo() override;

 private:
  DWSingerWrapper& wrapper_;
  BufferForProjectLoadAction::Ptr buffer_;
};

class ParameterChangeActionAfterProjectLoad : public juce::UndoableAction {
 public:
  ParameterChangeActionAfterProjectLoad(DWSingerWrapper& wrapper, BufferForProjectLoadAction::Ptr buffer);
  bool perform() override;
  bool undo() override { return true; }

 private:
  DWSingerWrapper& wrapper_;
  BufferForProjectLoadAction::Ptr buffer_;
};

class ParameterChangeActionBeforeQPXLoad : public juce::UndoableAction {
 public:
  ParameterChangeActionBeforeQPXLoad(DWSingerWrapper& wrapper, BufferForQPXLoadAction::Ptr buffer);
  bool perform() override { return true; }
  bool undo() override;

 private:
  DWSingerWrapper& wrapper_;
  BufferForQPXLoadAction::Ptr buffer_;
};

class ParameterChangeActionAfterQPXLoad : public juce::UndoableAction {
 public:
  ParameterChangeActionAfterQPXLoad(DWSingerWrapper& wrapper, BufferForQPXLoadAction::Ptr buffer);
  bool perform() override;
  bool undo() override { return true; }

 private:
  DWSingerWrapper& wrapper_;
  BufferForQPXLoadAction::Ptr buffer_;
};
