#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "app/document/score.h"
#include "app/wrapper/singer_parameter_interfaces.h"

// A singer track for the editing surfaces, in place of the engine wrapper: user and generated curves per kind,
// the phoneme timing, the "GlobalParameters" tree and marks applied to a real Score. Every change is one
// undoable step of its UndoManager and is logged; a change whose name is in `refused` returns false instead.
class FakeTrack : public IFrameParameter, public IDurationParameter, public IGlobalParameter, public IMusicalMark {
 public:
  struct Call {
    std::string name;
    std::size_t kind = 0;
    int start = 0;
    std::vector<double> values;
    // Of the reads: the count asked for and the background flag; of the mark calls, the lyrics flag. Mark calls
    // log the clock of a single new mark in `start`, the clocks of several in `values`, and the indices
    // deleted in `values`.
    int count = 0;
    bool flag = false;
  };

  FakeTrack();

  // IFrameParameter. User curves exist for kinds 6, 7, 8, 9, 10 and 12, hold -2e10 where nothing was set and
  // are sized to the data on every read; generated reads of count -1 answer 2.5 s of curve.
  void GetFrameParameterInCoarseTicks(std::size_t kind, std::vector<double>& out, bool generated, int first, int count,
                                      bool wait) override;
  double GetFrameParameterValue(std::size_t kind, bool generated, int tick) override;
  bool ChangeFrameParameterInCoarseTicks(std::size_t kind, const std::vector<double>& values, int first) override;
  bool ChangeFrameVibratoParameterInCoarseTicks(std::size_t kind1, const std::vector<double>& values1, int first1,
                                                std::size_t kind2, const std::vector<double>& values2,
                                                int first2) override;
  int GetSynthesizedDataSizeInCoarseTicks() override { return data_size_; }

  // IDurationParameter. The user timing starts as a copy of the generated one.
  void GetElapsedTimeParameter(std::vector<double>& out, bool reference) override;
  void GetPhonemeSequence(std::vector<std::string>& out) const override { out = phonemes_; }
  bool ChangeElapsedTimeParameter(const std::vector<double>& values, std::size_t first) override;

  // IGlobalParameter.
  void AddListenerToGlobalParameterTree(juce::ValueTree::Listener* listener) override;
  void RemoveListenerToGlobalParameterTree(juce::ValueTree::Listener* listener) override;
  void ChangeGlobalInterpolationRatio(const std::vector<double>& ratios) override;
  void GetGlobalInterpolationRatio(std::vector<double>& out) override { out = ratios_; }
  void ChangeGlobalParameter(DWGlobalParameterID id, double value) override;
  double GetGlobalParameter(DWGlobalParameterID id) const override;
  bool IsGlobalParameterAvailable() const override { return global_available_; }
  void ChangeVocoderLogF0Shift(double shift) override;
  double GetVocoderLogF0Shift() const override { return log_f0_shift_; }

  // IMusicalMark, on `score_`'s tracks.
  bool AddMark(const juce::ValueTree& mark, bool doremi) override;
  bool AddMarks(const std::vector<juce::ValueTree>& marks, bool doremi) override;
  bool ChangeMark(int index, const juce::ValueTree& mark, bool doremi) override;
  bool ChangeMarks(const std::vector<int>& indices, const std::vector<juce::ValueTree>& marks, bool doremi) override;
  bool DeleteMark(int index, const juce::Identifier& type, bool doremi) override;
  bool DeleteMarks(const std::vector<int>& indices, const juce::Identifier& type, bool doremi) override;

  // The calls of one name in the log.
  std::vector<Call> CallsNamed(const std::string& name) const;
  // The user curve of a kind as stored, without resizing.
  std::vector<double>& UserCurve(std::size_t kind) { return user_curves_[kind]; }

  Score score_;
  juce::UndoManager undo_manager_;
  int data_size_ = 0;
  // Generated curves by kind (11 included); `generated_empty_` answers nothing, as while synthesis runs.
  std::map<std::size_t, std::vector<double>> generated_curves_;
  bool generated_empty_ = false;
  std::vector<double> generated_times_;
  std::vector<double> user_times_;
  std::vector<std::string> phonemes_;
  juce::ValueTree global_parameters_{"GlobalParameters"};
  std::vector<double> ratios_;
  bool global_available_ = true;
  double log_f0_shift_ = 0.0;
  std::vector<Call> calls_;
  std::set<std::string> refused_;

 private:
  bool IsUserKind(std::size_t kind) const;
  // Logs the call; false when it is scripted to be refused.
  bool Accept(Call call);
  void WriteCurve(std::size_t kind, const std::vector<double>& values, int first);
  juce::UndoableAction* MakeCurveAction(std::size_t kind, const std::vector<double>& values, int first);
  EventTrack* TrackOfMark(const juce::Identifier& type);
  bool Transaction(const juce::String& name, const std::function<bool()>& edit);
  bool RemoveMarks(const std::vector<int>& indices, const juce::Identifier& type);

  std::map<std::size_t, std::vector<double>> user_curves_;
};
