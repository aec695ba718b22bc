#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_time.h"

namespace dwsinger2 {

// The record of one singing full-context label while it is being filled: eleven categories of
// fields ('p' phoneme, 'a' 'b' 'c' syllables, 'd' 'e' 'f' notes, 'g' 'h' 'i' phrases, 'j' song),
// 118 fields in all, each "xx" until set. Fields are numbered from 1 within their category.
class ScoreLabelData {
 public:
  // Fields of the full label.
  static constexpr size_t FIELD_COUNT = 118;

  ScoreLabelData();
  virtual ~ScoreLabelData() = default;
  ScoreLabelData(const ScoreLabelData&) = delete;
  ScoreLabelData& operator=(const ScoreLabelData&) = delete;

  // A monophone label holds only the current phoneme's name.
  void SetMonophoneFlag(bool on) { monophone_flag_ = on; }
  // Whether the begin and end times travel with the label.
  void SetOutputTimeFlag(bool on) { output_time_flag_ = on; }
  void SetBeginTime(double seconds) { begin_time_ = seconds; }
  void SetEndTime(double seconds) { end_time_ = seconds; }

  // std::runtime_error for an unknown category or a number outside 1..the category's size.
  const std::string& Get(char category, unsigned long number) const;
  // Writes the value's text into the field, with the checks of Get. T is one of std::string, bool
  // ("1"/"0"), unsigned long (decimal), ScorePitch, ScoreBeat and ScoreDynamics (as printed).
  template <typename T>
  void Set(char category, unsigned long number, const T& value);

  // Moves the record into an analysed label: its fields in the singing format's order (only the
  // phoneme name for a monophone) and its times when time output is on, else unset times.
  void SetContextAndTime(AnalyzedContext& context, LabelTime& time) const;

  // The label text: the times in 100 ns units when time output is on, then the fields.
  friend std::ostream& operator<<(std::ostream& out, const ScoreLabelData& data);

 private:
  std::string& Field(char category, unsigned long number, const char* operation);
  const std::string& CheckedField(char category, unsigned long number, const char* operation) const;
  // The 118 fields in label order.
  void FillFullContext(AnalyzedContext& context) const;
  const std::string& CurrentPhoneme() const;

  bool monophone_flag_ = false;
  bool output_time_flag_ = true;
  double begin_time_ = -1.0;
  double end_time_ = -1.0;
  std::map<char, std::unique_ptr<std::vector<std::string>>> data_map_;
};

class ScorePitch;
class ScoreBeat;
class ScoreDynamics;

template <>
void ScoreLabelData::Set<std::string>(char category, unsigned long number, const std::string& value);
template <>
void ScoreLabelData::Set<bool>(char category, unsigned long number, const bool& value);
template <>
void ScoreLabelData::Set<unsigned long>(char category, unsigned long number, const unsigned long& value);
template <>
void ScoreLabelData::Set<ScorePitch>(char category, unsigned long number, const ScorePitch& value);
template <>
void ScoreLabelData::Set<ScoreBeat>(char category, unsigned long number, const ScoreBeat& value);
template <>
void ScoreLabelData::Set<ScoreDynamics>(char category, unsigned long number, const ScoreDynamics& value);

}  // namespace dwsinger2
