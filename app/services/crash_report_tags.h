#pragma once

#include <functional>

#include <juce_core/juce_core.h>

// What crash reports say about the machine.
struct CrashReportTags {
  juce::String locale;          // the user's first preferred language
  juce::String cpu;             // the processor's model name; empty when unknown
  juce::int64 memory_bytes = 0; // physical memory

  // The tags of this machine: the language from the environment, the processor from JUCE, the memory from
  // sysconf.
  static CrashReportTags ReadFromSystem();
};

// The "memory" tag: the size shifted right by 20 as a signed 32-bit decimal number, then "MB".
juce::String FormatMemoryTag(juce::int64 bytes);

// The first language of LANGUAGE's list, else the first set of LC_ALL, LC_MESSAGES and LANG, without codeset
// and modifier, in the "ja-JP" form; `variable` reads one environment variable (null when unset).
juce::String PreferredLanguage(const std::function<const char*(const char*)>& variable);
