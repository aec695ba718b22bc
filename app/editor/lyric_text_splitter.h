#pragma once

#include <string>

#include <juce_core/juce_core.h>

class PhonemeTable;

// The cutting rules of the batch lyric entry: each turns a text into one lyric per note. The per-language rules
// work on UTF-8 bytes; a character cut short by the end of the text is taken as it stands.

// Bytes of the UTF-8 character that starts with `lead`, at most `left`: 2 for 110xxxxx, 3 for 1110xxxx, 4 for
// 1111xxxx, else 1.
size_t LyricCharLength(unsigned char lead, size_t left);

// Every "\r\n", then every "\n", replaced by `replacement`.
juce::String ReplaceLineBreaks(const juce::String& text, const juce::String& replacement);

// Cut at every space and every ideographic space (U+3000); line breaks count as spaces. Two separators in a row
// or one at either end give an empty lyric; an empty text gives none.
juce::StringArray SplitLyricsAtSpaces(const juce::String& text);

// Japanese: "ー" and each ASCII letter or digit alone, spaces dropped, then the longest key of `table` (at most
// 10 bytes), else one character; an ideographic space that is no key is dropped.
juce::StringArray SplitJapaneseLyrics(const std::string& text, const PhonemeTable& table);

// Chinese: each multi-byte character alone, else a romanised syllable up to and including its tone digit
// ("0" to "4"). A leading tone digit or a syllable without one ends the cutting.
juce::StringArray SplitChineseLyrics(const std::string& text);

// Korean: every character, spaces included.
juce::StringArray SplitKoreanLyrics(const std::string& text);
