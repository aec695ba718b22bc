#pragma once

// The lyric conversion tables and language configurations compiled into the application. A table has one
// line per written unit: the unit, then its phonemes, separated by single spaces; a configuration has lines
// KEY="value". Each text is made on first use and then only read.

#include <juce_core/juce_core.h>

namespace SingerResources {

const juce::String& JapaneseConversionTable();
const juce::String& JapaneseConfiguration();
const juce::String& ChineseConversionTable();
const juce::String& ChineseConfiguration();
// Every precomposed hangul syllable.
const juce::String& KoreanConversionTable();
const juce::String& KoreanConfiguration();
const juce::String& EnglishConfiguration();

}  // namespace SingerResources
