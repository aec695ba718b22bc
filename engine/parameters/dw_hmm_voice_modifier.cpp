/*
 * Turns the text of a voice modification into numeric ranges and a table of pattern values, then
 * applies that table to one parameter vector at a time. Load converts the bounds once, so Modify
 * only compares them and hands the element range to the table. The stream methods carry the
 * converted bounds rather than the numbers of the text, so reading them back needs no further
 * conversion. The list helpers at the end let a caller test a whole set of modifiers against a
 * vector length before applying them.
 */
#include "engine/parameters/dw_hmm_voice_modifier.h"

#include <algorithm>
#include <limits>

#include "engine/foundation/dw_configuration.h"
#include "engine/parameters/dw_hmm_text_internal.h"

namespace dwsinger2 {

namespace {

// "n" gives n to `default_last`, "" gives 0 to 0, "a-b" gives a to b with an empty side meaning 0.
bool ParseRange(const std::string& text, std::uint32_t default_last, std::uint32_t (&range)[2]) {
  const std::vector<std::string> pieces = detail::SplitKeepingEmpty(text, '-');
  const auto number = [](const std::string& piece) { return piece.empty() ? 0u : FromStr<unsigned int>(piece); };
  if (pieces.size() == 1) {
    range[0] = number(pieces[0]);
    // With a default_last of 24, "3" gives 3 to 24, while an empty text selects element 0 alone
    // and not the whole range.
    range[1] = pieces[0].empty() ? 0 : default_last;
    return true;
  }
  if (pieces.size() != 2) return false;
  range[0] = number(pieces[0]);
  range[1] = number(pieces[1]);
  return true;
}

// "[S][P][D][K][O]:PAIRS" into its six fields; the bracketed ones may be empty.
bool SplitModificationText(const std::string& modification_text, std::string (&fields)[6]) {
  // Each round expects position on a "[": for "[2-4][][0][MEAN][ADD]:p,1" the first round takes
  // "2-4" and moves position from 0 to 5. The colon must follow the fifth "]" directly, and
  // everything behind it, further colons included, goes to the last field.
  size_t position = 0;
  for (size_t i = 0; i < 5; ++i) {
    if (position >= modification_text.size() || modification_text[position] != '[') return false;
    const size_t close = modification_text.find(']', position + 1);
    if (close == std::string::npos) return false;
    fields[i] = modification_text.substr(position + 1, close - position - 1);
    position = close + 1;
  }
  if (position >= modification_text.size() || modification_text[position] != ':') return false;
  fields[5] = modification_text.substr(position + 1);
  return true;
}

// Adds in 64 bits so that a bound near the 32-bit limit stops at UNBOUNDED instead of wrapping
// round to a small element number.
std::uint32_t ClampedSum(std::uint64_t a, std::uint64_t b) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(a + b, HmmVoiceModifier::UNBOUNDED));
}

}  // namespace

void HmmVoiceModifier::Clear() {
  table_.Clear();
  std::fill(std::begin(states_), std::end(states_), 0);
  std::fill(std::begin(indexes_), std::end(indexes_), 0);
  std::fill(std::begin(dimensions_), std::end(dimensions_), 0);
}

bool HmmVoiceModifier::Load(const std::string& modification_text, unsigned long first, unsigned long dimension_count) {
  Clear();
  std::string fields[6];
  if (!SplitModificationText(modification_text, fields)) return false;
  // The last mean counted from `first`: with 35 means and `first` 1 this is 33, which the MEAN
  // shift below turns into element 34.
  const auto default_last_dimension = static_cast<std::uint32_t>(dimension_count - first - 1);
  if (!ParseRange(fields[0], UNBOUNDED, states_) || !ParseRange(fields[1], UNBOUNDED, indexes_) ||
      !ParseRange(fields[2], default_last_dimension, dimensions_)) {
    return false;
  }
  // States count from 2 in voice files; 1 becomes all bits set and selects no state.
  for (std::uint32_t& bound : states_) {
    // "2-4" becomes 0 to 2. A bound of 0 stays 0, so an empty state range selects the first state
    // only.
    if (bound != 0) bound -= 2;
  }
  // Any other kind, an empty one included, leaves the dimension range unshifted.
  std::uint64_t shift = 0;
  if (fields[3] == "MEAN") shift = first;
  if (fields[3] == "VARIANCE") shift = dimension_count;
  for (std::uint32_t& bound : dimensions_) bound = ClampedSum(bound, shift);
  table_.SetOperation(fields[4]);
  return table_.LoadPairs(fields[5]);
}

bool HmmVoiceModifier::Modify(const AnalyzedContext& context, std::size_t state, std::size_t index,
                              double* vector) const {
  // Both ends of each range are included, and lying outside them is no failure. The vector's
  // length is not known here, so the caller has to check it with FitsVector first.
  if (state < states_[0] || state > states_[1] || index < indexes_[0] || index > indexes_[1]) return true;
  table_.Apply(context, vector, dimensions_[0], dimensions_[1]);
  return true;
}

IInputStream& HmmVoiceModifier::FromStream(IInputStream& stream) {
  Clear();
  table_.ReadEntries(stream, "HmmVoiceModifier::FromStream()");
  std::uint8_t operation = 0;
  // The order must match ToStream field by field.
  stream >> states_[0] >> states_[1] >> indexes_[0] >> indexes_[1] >> dimensions_[0] >> dimensions_[1] >> operation;
  table_.SetOperation(static_cast<char>(operation));
  return stream;
}

IOutputStream& HmmVoiceModifier::ToStream(IOutputStream& stream) const {
  table_.WriteEntries(stream);
  return stream << states_[0] << states_[1] << indexes_[0] << indexes_[1] << dimensions_[0] << dimensions_[1]
                << static_cast<std::uint8_t>(table_.GetOperation());
}

bool ModifiersFitVectors(const HmmVoiceModifiers& modifiers, std::uint64_t length) {
  return std::all_of(modifiers.begin(), modifiers.end(), [length](const auto& m) { return m->FitsVector(length); });
}

void WriteModifiers(IOutputStream& stream, const HmmVoiceModifiers& modifiers) {
  stream << static_cast<std::uint32_t>(modifiers.size());
  for (const auto& modifier : modifiers) stream << *modifier;
}

void ReadModifiers(IInputStream& stream, LabelPatternPool& pool, HmmVoiceModifiers& modifiers) {
  modifiers.clear();
  std::uint32_t count = 0;
  stream >> count;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto modifier = std::make_unique<HmmVoiceModifier>(pool);
    stream >> *modifier;
    // A modifier joins the list only after it was read, so an exception from the stream leaves
    // just the complete ones.
    modifiers.push_back(std::move(modifier));
  }
}

}  // namespace dwsinger2
