/*
 * Converts between ticks and seconds along a song's tempo marks, and handles short texts: lyrics
 * with bracketed phonemes, file names and version numbers. TempoInfo keeps the start second of
 * each mark in parallel vectors under its mutex, while SecondsToTicks and TicksToSeconds walk the
 * list anew and share no state with it. Both walks add whole segments until they reach or pass the
 * target, then take the excess back at the last segment's tempo, which needs marks in ascending
 * clock order.
 */
#include "app/document/common_utilities.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "app/document/singer_tags.h"

namespace CommonUtilities {

namespace {
constexpr double SECONDS_PER_TICK_AT_ONE_BPM = 0.0625;  // 60 s / 960 ticks per quarter note
constexpr double DEFAULT_TEMPO = 120.0;
constexpr double TICKS_PER_SECOND_AT_ONE_BPM = 16.0;

// A whole number of ticks held in a double, as an int: NaN gives 0, values beyond int its nearest end.
int ClampToInt(double ticks) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for values an
  // int cannot hold, so it is caught first.
  if (std::isnan(ticks)) return 0;
  if (ticks >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (ticks <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(ticks);
}

// Ticks from mark i to mark i + 1, in double so that clocks near the ends of int cannot overflow.
double ClockSpan(const juce::ValueTree& tempoList, int i) {
  const int from = tempoList.getChild(i)[ATTRIBUTE_CLOCK];
  const int to = tempoList.getChild(i + 1)[ATTRIBUTE_CLOCK];
  return static_cast<double>(to) - from;
}

// Tempo 0 yields 0, so such a segment takes no time instead of causing a division by zero. At 120,
// 960 ticks last 960 * 0.0625 / 120 = 0.5 s.
double SecondsPerTick(double tempo) { return tempo == 0.0 ? 0.0 : SECONDS_PER_TICK_AT_ONE_BPM / tempo; }

// The leading integer of a version part, read as atoi reads it but held at the ends of int.
int VersionPartValue(const juce::String& part) {
  const std::string text = part.toStdString();
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr long long LIMIT = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  long long value = 0;
  // Clamping at every digit keeps value * 10 far inside long long however long the part is. LIMIT
  // is one above the largest int, so "-2147483648" still reads exactly, while a positive value is
  // held one lower on return.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = std::min(LIMIT, value * 10 + (text[i] - '0'));
  if (negative) return static_cast<int>(-value);
  return static_cast<int>(std::min(value, LIMIT - 1));
}
// The bracket part of a lyric, as the character positions of its first "[" and first "]"; false without one.
bool FindPhonemePart(const juce::String& text, int& open, int& close) {
  open = text.indexOfChar('[');
  close = text.indexOfChar(']');
  return open >= 0 && close > 0 && open < close;
}

}  // namespace

void TempoInfo::Initialize(const juce::ValueTree& tempoList) {
  // The mutex is not recursive, so a caller that holds mutex_ must release it before calling this
  // or Clear.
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
      // The first mark has no predecessor: at clock 960 it starts at 960 * 0.0625 / 120 = 0.5 s.
      // Later marks add the span since their predecessor at the predecessor's tempo.
      start = clock * SECONDS_PER_TICK_AT_ONE_BPM / DEFAULT_TEMPO;
    } else {
      // Differences in double: clocks near the ends of the int range must not overflow.
      const double span = static_cast<double>(clock) - clocks_.back();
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

int SecondsToTicks(double seconds, const juce::ValueTree& tempoList) {
  // The negated comparison refuses NaN together with zero and negative times.
  if (!(seconds > 0.0) || !tempoList.isValid()) return 0;
  const int count = tempoList.getNumChildren();
  double ticks = 0.0;
  double elapsed = 0.0;
  double tempo = 0.0;
  // With marks at 0 (tempo 120) and 1920 (tempo 60), 0.5 s first counts the whole 1920 ticks and
  // 1.0 s, then gives back 0.5 * 120 * 16 = 960 ticks. 2.0 s reaches the last segment and gets
  // 1920 + 960 = 2880.
  for (int i = 0; i < count && seconds > elapsed; ++i) {
    tempo = tempoList.getChild(i)[ATTRIBUTE_TEMPO];
    if (i + 1 < count) {
      const double span = ClockSpan(tempoList, i);
      if (span <= 0.0) return 0;
      ticks += span;
      elapsed += span * SecondsPerTick(tempo);
    } else {
      ticks += std::round((seconds - elapsed) * tempo * TICKS_PER_SECOND_AT_ONE_BPM);
      elapsed = seconds;
    }
  }
  // The last whole segment may run past the target: take the overshoot back at that segment's tempo.
  if (elapsed > seconds) ticks -= std::round((elapsed - seconds) * tempo * TICKS_PER_SECOND_AT_ONE_BPM);
  return ClampToInt(ticks);
}

double TicksToSeconds(int ticks, const juce::ValueTree& tempoList) {
  if (ticks <= 0 || !tempoList.isValid()) return 0.0;
  const int count = tempoList.getNumChildren();
  double counted = 0.0;
  double seconds = 0.0;
  double tempo = 0.0;
  for (int i = 0; i < count && counted < ticks; ++i) {
    tempo = tempoList.getChild(i)[ATTRIBUTE_TEMPO];
    if (i + 1 < count) {
      const double span = ClockSpan(tempoList, i);
      if (span <= 0.0) return 0.0;
      seconds += span * SecondsPerTick(tempo);
      counted += span;
    } else {
      seconds += (ticks - counted) * SecondsPerTick(tempo);
      counted = ticks;
    }
  }
  // The same correction the other way: on those marks 960 ticks first count 1.0 s, then lose 0.5
  // s.
  if (counted > ticks) seconds -= (counted - ticks) * SecondsPerTick(tempo);
  return seconds;
}

juce::String ExtractLyric(const juce::String& text) {
  int open = 0;
  int close = 0;
  return FindPhonemePart(text, open, close) ? text.substring(0, open) : text;
}

juce::String ReplaceLyric(const juce::String& text, const juce::String& lyric) {
  int open = 0;
  int close = 0;
  return FindPhonemePart(text, open, close) ? lyric + text.substring(open, close + 1) : lyric;
}

juce::String GetFilenameWithoutExtension(juce::String name) {
  const int dot = name.lastIndexOfChar('.');
  return dot < 0 ? name : name.substring(0, dot);
}

bool IsSinglePathComponent(const juce::String& name) {
  return name.isNotEmpty() && !name.containsAnyOf("/\\") && name != "." && name != "..";
}

int CompareVersionNumber(const juce::String& a, const juce::String& b) {
  if (a.isEmpty()) return 1;
  if (b.isEmpty()) return -1;
  const juce::StringArray partsA = juce::StringArray::fromTokens(a, ".", "");
  const juce::StringArray partsB = juce::StringArray::fromTokens(b, ".", "");
  // Parts compare as numbers, so "1.10" beats "1.9"; "1.2" equals "1.2.3" because the third part
  // has no partner.
  for (int i = 0; i < std::min(partsA.size(), partsB.size()); ++i) {
    const int x = VersionPartValue(partsA[i]);
    const int y = VersionPartValue(partsB[i]);
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}

juce::String RemoveSpecialCharactors(const juce::String& text, juce::String& removed) {
  removed.clear();
  juce::String result = text;
  for (const juce::StringArray* table : {&FULL_WIDTH_SPECIAL_CHARS, &HALF_WIDTH_SPECIAL_CHARS}) {
    for (const juce::String& symbol : *table) {
      if (!result.contains(symbol)) continue;
      removed += symbol;
      // All occurrences go at once, so the second "$" in the half-width table finds nothing and
      // the symbol is listed once.
      result = result.replace(symbol, {});
    }
  }
  return result;
}

}  // namespace CommonUtilities
