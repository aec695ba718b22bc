/*
 * Turns a tempo list into parallel vectors of tempo, clock and start time, so that a tick can be
 * placed in seconds, and strips symbols from text by two tables. Initialize and Clear hold mutex_
 * throughout, so a reader that takes it sees the three vectors at equal length.
 */
#include "app/services/common_utilities.h"

#include "app/document/singer_tags.h"

namespace CommonUtilities {

namespace {
constexpr double SECONDS_PER_TICK_AT_ONE_BPM = 0.0625;  // 60 s / 960 ticks per quarter note
constexpr double DEFAULT_TEMPO = 120.0;
}  // namespace

void TempoInfo::Initialize(const juce::ValueTree& tempoList) {
  std::lock_guard<std::mutex> lock(mutex_);
  tempos_.clear();
  clocks_.clear();
  start_seconds_.clear();
  if (!tempoList.isValid() || tempoList.getNumChildren() == 0) return;

  const auto count = static_cast<size_t>(tempoList.getNumChildren());
  tempos_.reserve(count);
  clocks_.reserve(count);
  start_seconds_.reserve(count);
  for (const juce::ValueTree& mark : tempoList) {
    const int clock = mark[ATTRIBUTE_CLOCK];
    const double tempo = mark[ATTRIBUTE_TEMPO];
    double start = 0.0;
    if (clocks_.empty()) {
      // With a first mark at clock 1920, the start is 1920 * 0.0625 / 120 = 1 second.
      start = clock * SECONDS_PER_TICK_AT_ONE_BPM / DEFAULT_TEMPO;
    } else {
      // Differences in double: clocks near the ends of the int range must not overflow.
      const double span = static_cast<double>(clock) - clocks_.back();
      // The previous mark's tempo governs the span up to this one: 960 ticks at 60 add 960 *
      // 0.0625 / 60 = 1 second. A previous tempo of 0 adds no time, which avoids dividing by zero.
      start = start_seconds_.back() + (tempos_.back() == 0.0 ? 0.0 : span * SECONDS_PER_TICK_AT_ONE_BPM / tempos_.back());
    }
    tempos_.push_back(tempo);
    clocks_.push_back(clock);
    start_seconds_.push_back(start);
  }
}

void TempoInfo::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  tempos_.clear();
  clocks_.clear();
  start_seconds_.clear();
}

juce::String RemoveSpecialCharactors(const juce::String& text, juce::String& removed) {
  removed.clear();
  juce::String result = text;
  for (const juce::StringArray* table : {&FULL_WIDTH_SPECIAL_CHARS, &HALF_WIDTH_SPECIAL_CHARS}) {
    for (const juce::String& symbol : *table) {
      if (!result.contains(symbol)) continue;
      // A symbol is listed once however often it occurs, in table order, not text order.
      removed += symbol;
      result = result.replace(symbol, {});
    }
  }
  return result;
}

}  // namespace CommonUtilities
