#pragma once

// What the editing surfaces read of a singer track: its phoneme timing, its curves and its global parameters.

#include <string>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

enum DWGlobalParameterID : int {
  GLOBAL_TUNE = 0,
  GLOBAL_VIBRATO_AMPLITUDE = 1,
  GLOBAL_VIBRATO_FREQUENCY = 2,
  GLOBAL_ALPHA = 3,
  GLOBAL_HUSKINESS = 4,
};

// Properties of the "GlobalParameters" tree and display names, indexed by DWGlobalParameterID.
inline const juce::Identifier global_param_attributes[] = {"GlobalTune", "GlobalVibAmp", "GlobalVibFrq", "GlobalAlpha",
                                                           "GlobalHusky"};
inline const char* const global_param_text_list[] = {"Global Tune", "Global Vibrato Amplitude",
                                                     "Global Vibrato Frequency", "Global Alpha Details",
                                                     "Global Huskiness"};

// The phoneme timing: five end times in seconds per phoneme, one per synthesis state.
class IDurationParameter {
 public:
  virtual ~IDurationParameter() = default;
  // The engine's own timing (`reference`) or the timing in force; empty when the engine has none.
  virtual void GetElapsedTimeParameter(std::vector<double>& out, bool reference) = 0;
  virtual void GetPhonemeSequence(std::vector<std::string>& out) const = 0;
  // Writes `values` into the timing from entry `first` as one undoable step; false when it was refused.
  virtual bool ChangeElapsedTimeParameter(const std::vector<double>& values, size_t first) = 0;
};

// The curves, per coarse tick (10 clock ticks) from the start of the song, by public parameter id.
class IFrameParameter {
 public:
  virtual ~IFrameParameter() = default;
  // `count` values from coarse tick `first`; -1 reads 2.5 s of song. `generated`: the engine's curve, else the
  // user's stored one.
  virtual void GetFrameParameterInCoarseTicks(size_t kind, std::vector<double>& out, bool generated, int first,
                                              int count, bool wait) = 0;
  // One value at a coarse tick; -1e10 when there is none.
  virtual double GetFrameParameterValue(size_t kind, bool generated, int tick) = 0;
  // Writes a stretch of one user curve as one undoable step; false for a kind that is no user curve.
  virtual bool ChangeFrameParameterInCoarseTicks(size_t kind, const std::vector<double>& values, int first) = 0;
  // Writes the vibrato amplitude and frequency stretches as one undoable step; true when both were accepted.
  virtual bool ChangeFrameVibratoParameterInCoarseTicks(size_t kind1, const std::vector<double>& values1, int first1,
                                                        size_t kind2, const std::vector<double>& values2,
                                                        int first2) = 0;
  // Length of the synthesised song in coarse ticks; 0 while it cannot be known.
  virtual int GetSynthesizedDataSizeInCoarseTicks() = 0;
};

// The five global parameters, the style ratios and the vocoder log-F0 shift.
class IGlobalParameter {
 public:
  virtual ~IGlobalParameter() = default;
  virtual void AddListenerToGlobalParameterTree(juce::ValueTree::Listener* listener) = 0;
  virtual void RemoveListenerToGlobalParameterTree(juce::ValueTree::Listener* listener) = 0;
  // The changes are undoable steps that keep the timing and curves across the new analysis of the song.
  virtual void ChangeGlobalInterpolationRatio(const std::vector<double>& ratios) = 0;
  virtual void GetGlobalInterpolationRatio(std::vector<double>& out) = 0;
  // An id above 4 changes nothing.
  virtual void ChangeGlobalParameter(DWGlobalParameterID id, double value) = 0;
  virtual double GetGlobalParameter(DWGlobalParameterID id) const = 0;
  virtual bool IsGlobalParameterAvailable() const = 0;
  virtual void ChangeVocoderLogF0Shift(double shift) = 0;
  virtual double GetVocoderLogF0Shift() const = 0;
};

// The tempo ("Sound"), time-signature ("Time"), key ("Key") and dynamics ("Dynamics") marks of the song. Each
// change is one undoable step; with `doremi` a key change re-derives the lyrics of do-re-mi notes.
class IMusicalMark {
 public:
  virtual ~IMusicalMark() = default;
  virtual bool AddMark(const juce::ValueTree& mark, bool doremi) = 0;
  // Marks of several types, each into its own track.
  virtual bool AddMarks(const std::vector<juce::ValueTree>& marks, bool doremi) = 0;
  // False for a type without a track; true without a step when the mark is already in place.
  virtual bool ChangeMark(int index, const juce::ValueTree& mark, bool doremi) = 0;
  // False when the lists differ in length, are empty or hold more than one type.
  virtual bool ChangeMarks(const std::vector<int>& indices, const std::vector<juce::ValueTree>& marks,
                           bool doremi) = 0;
  virtual bool DeleteMark(int index, const juce::Identifier& type, bool doremi) = 0;
  virtual bool DeleteMarks(const std::vector<int>& indices, const juce::Identifier& type, bool doremi) = 0;
};
