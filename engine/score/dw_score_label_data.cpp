/*
 * Holds a label's fields as text, one vector per category, and delivers them in label order. Reads
 * by number and writes share one checked lookup, and the Set specializations differ only in how
 * they form the text. The finished record leaves either as an AnalyzedContext with a LabelTime or
 * as stream text. Both ways obey the monophone and time flags and draw on the same two helpers for
 * the fields.
 */
#include "engine/score/dw_score_label_data.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>

#include "engine/score/dw_label_format.h"
#include "engine/score/dw_score_beat.h"
#include "engine/score/dw_score_pitch.h"
#include "engine/score/dw_score_words.h"

namespace dwsinger2 {

namespace {

// The sizes must add up to FIELD_COUNT, the size FillFullContext gives the context: 16 + 3 * 5 + 2
// * 9 + 60 + 3 * 2 + 3 = 118.
struct Category {
  char letter;
  size_t size;
};

// In label order.
constexpr Category CATEGORIES[] = {{'p', 16}, {'a', 5}, {'b', 5}, {'c', 5}, {'d', 9}, {'e', 60},
                                   {'f', 9},  {'g', 2}, {'h', 2}, {'i', 2}, {'j', 3}};

const char* const UNSET_FIELD = "xx";
// Has to agree with PhonemeLabel::SetName, which writes the name at offset 0 into field 4.
constexpr unsigned long CURRENT_PHONEME_NUMBER = 4;  // p4

// Goes through the type's own stream operator, so a ScoreBeat of 3 and 4 becomes "3/4" and a
// change to that operator changes the label.
template <typename T>
std::string Printed(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Seconds in 100 ns units, rounded half up and truncated toward zero.
int64_t TimeUnits(double seconds) { return static_cast<int64_t>(seconds * 10000000.0 + 0.5); }

}  // namespace

ScoreLabelData::ScoreLabelData() {
  for (const Category& category : CATEGORIES) {
    data_map_.emplace(category.letter, std::make_unique<std::vector<std::string>>(category.size, UNSET_FIELD));
  }
}

const std::string& ScoreLabelData::CheckedField(char category, unsigned long number, const char* operation) const {
  const auto found = data_map_.find(category);
  if (found == data_map_.end()) throw std::runtime_error(std::string("ScoreLabelData::") + operation + "() unknown category");
  const std::vector<std::string>& fields = *found->second;
  // Numbers start at 1, so 0 is refused before number - 1 below could wrap.
  if (number == 0 || number > fields.size())
    throw std::runtime_error(std::string("ScoreLabelData::") + operation + "() number is out of range");
  return fields[number - 1];
}

std::string& ScoreLabelData::Field(char category, unsigned long number, const char* operation) {
  // Field is not const, so the record may be modified and the const that CheckedField adds can be
  // cast away. This lets reads and writes share one set of checks.
  return const_cast<std::string&>(CheckedField(category, number, operation));
}

const std::string& ScoreLabelData::Get(char category, unsigned long number) const {
  return CheckedField(category, number, "Get");
}

template <>
void ScoreLabelData::Set<std::string>(char category, unsigned long number, const std::string& value) {
  Field(category, number, "Set") = value;
}

template <>
void ScoreLabelData::Set<bool>(char category, unsigned long number, const bool& value) {
  // Replaces the whole text, "xx" included, with a single character.
  Field(category, number, "Set").assign(1, value ? '1' : '0');
}

template <>
void ScoreLabelData::Set<unsigned long>(char category, unsigned long number, const unsigned long& value) {
  Field(category, number, "Set") = std::to_string(value);
}

template <>
void ScoreLabelData::Set<ScorePitch>(char category, unsigned long number, const ScorePitch& value) {
  Field(category, number, "Set") = Printed(value);
}

template <>
void ScoreLabelData::Set<ScoreBeat>(char category, unsigned long number, const ScoreBeat& value) {
  Field(category, number, "Set") = Printed(value);
}

template <>
void ScoreLabelData::Set<ScoreDynamics>(char category, unsigned long number, const ScoreDynamics& value) {
  Field(category, number, "Set") = Printed(value);
}

void ScoreLabelData::FillFullContext(AnalyzedContext& context) const {
  context.Resize(FIELD_COUNT);
  size_t index = 0;
  // Walks the table and not the map, because the map sorts by letter and would put 'p' last. index
  // runs on across categories: p1 is 0, a1 is 16 and e1 is 40.
  for (const Category& category : CATEGORIES) {
    const auto found = data_map_.find(category.letter);
    if (found == data_map_.end())
      throw std::runtime_error(std::string("ScoreLabelData::operator<<() ") + category.letter + " is not found");
    for (const std::string& field : *found->second) context.Set(index++, field);
  }
}

const std::string& ScoreLabelData::CurrentPhoneme() const {
  const auto found = data_map_.find('p');
  if (found == data_map_.end()) throw std::runtime_error("ScoreLabelData::operator<<() p is not found");
  return (*found->second)[CURRENT_PHONEME_NUMBER - 1];
}

void ScoreLabelData::SetContextAndTime(AnalyzedContext& context, LabelTime& time) const {
  // Cleared first so that a LabelTime used before does not keep old times when time output is off.
  time.UnsetBeginTime();
  time.UnsetEndTime();
  if (output_time_flag_) {
    time.SetBeginTime(begin_time_);
    time.SetEndTime(end_time_);
  }
  if (monophone_flag_) {
    const std::string& phoneme = CurrentPhoneme();
    context.Resize(0);
    context.Set(0, phoneme);
    return;
  }
  FillFullContext(context);
}

std::ostream& operator<<(std::ostream& out, const ScoreLabelData& data) {
  // With time output on, the times come first for monophone labels too; 1.5 s prints as 15000000.
  if (data.output_time_flag_) out << TimeUnits(data.begin_time_) << ' ' << TimeUnits(data.end_time_) << ' ';
  if (data.monophone_flag_) return out << data.CurrentPhoneme();
  AnalyzedContext context;
  data.FillFullContext(context);
  std::string text;
  // The analyzer takes the fields by position, so the order from FillFullContext has to match the
  // singer format.
  LabelAnalyzer(LabelFormat::SINGER).RevertContextToString(context, text);
  return out << text;
}

}  // namespace dwsinger2
