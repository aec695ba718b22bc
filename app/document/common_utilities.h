#pragma once

#include <mutex>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

namespace CommonUtilities {

// Symbols that lyrics may carry for the singer, and their plain forms, place by place.
inline const juce::StringArray FULL_WIDTH_SPECIAL_CHARS{
    juce::String::charToString(0xFF20), juce::String::charToString(0xFF04), juce::String::charToString(0xFF05),
    juce::String::charToString(0x00D7), juce::String::charToString(0x203B), juce::String::charToString(0xFF3E)};
inline const juce::StringArray HALF_WIDTH_SPECIAL_CHARS{"@", "$", "%", "#", "$", "^"};

// `text` without any of the symbols above. `removed` lists each symbol found, once, full-width ones first,
// each table in its order.
juce::String RemoveSpecialCharactors(const juce::String& text, juce::String& removed);

// The cached tempo map of a tempo list: one entry per mark, in list order. The owner reads the vectors only
// while holding mutex_, and treats an empty tempos_ as not yet built.
struct TempoInfo {
  // Rebuilds the vectors from the marks' "Clock" and "Tempo"; an invalid or empty list leaves them empty.
  // The span before the first mark counts at 120 quarter notes per minute.
  void Initialize(const juce::ValueTree& tempoList);
  // Empties the vectors.
  void Clear();

  std::mutex mutex_;
  std::vector<double> tempos_;         // guarded by mutex_; quarter notes per minute
  std::vector<int> clocks_;            // guarded by mutex_; ticks
  std::vector<double> start_seconds_;  // guarded by mutex_
};

// Uncached conversions that walk a tempo list's marks from the first on every call. Ticks count from the first
// mark; zero or less in, no marks, or two marks on one clock give 0.
int SecondsToTicks(double seconds, const juce::ValueTree& tempoList);
double TicksToSeconds(int ticks, const juce::ValueTree& tempoList);

// A lyric may carry written phonemes in brackets after it: "la[l,a]". The lyric before the bracket part;
// the whole text when it has none.
juce::String ExtractLyric(const juce::String& text);
// `lyric` followed by the text's bracket part (anything after "]" is dropped); `lyric` alone without one.
juce::String ReplaceLyric(const juce::String& text, const juce::String& lyric);

// The text before the last "." of `name`, the whole text when it holds none; path separators are not special.
juce::String GetFilenameWithoutExtension(juce::String name);

// Whether `name` names one entry of a folder: not empty, no "/" or "\\", not "." or "..". Names from the
// catalogue or the web service must pass before they become part of a path.
bool IsSinglePathComponent(const juce::String& name);

// Compares dotted version texts part by part as numbers: 1 when `a` is newer, -1 when older, 0 when the parts
// both hold are equal. An empty `a` counts as newest, then an empty `b`. Each part reads as atoi would, but
// saturates at the ends of int.
int CompareVersionNumber(const juce::String& a, const juce::String& b);

}  // namespace CommonUtilities
