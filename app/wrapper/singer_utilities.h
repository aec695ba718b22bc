#pragma once

#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

#include "app/wrapper/singer_constants.h"

// Stateless helpers of the song editor, the engine wrapper and the song loaders. The phoneme inventories
// come from the compiled-in tables; each is built once, on first use, and then only read.
class SingerUtilities {
 public:
  // The scale-degree syllable (do .. ti) of a note in the language. `flag` names the black keys 3, 8 and 10
  // (from C) after the degree below (re, so, la) instead of the one above (mi, la, ti); 1 and 6 are always do
  // and fa. Empty for an unknown language.
  static juce::String GetMusicalScale(std::uint64_t noteNumber, bool flag, SingerConstants::VoiceLanguageID language);
  // "ja_JP" 0, "zh_CN" and "zh_TW" 2, "ko_KR" 3, anything else 1 (exact, case-sensitive).
  static SingerConstants::VoiceLanguageID ConvertToVoiceLanguageID(const juce::String& code);

  // A lyric may carry written phonemes in brackets after it: "la[l,a]". The lyric before the bracket part;
  // the whole text when it has none.
  static juce::String ExtractLyric(const juce::String& text);
  // `lyric` followed by the text's bracket part (anything after "]" is dropped); `lyric` alone without one.
  static juce::String ReplaceLyric(const juce::String& text, const juce::String& lyric);

  // The voice language's name ("Japanese", "English", "Chinese", "Korean"), translated.
  static juce::String GetVoiceLanguageName(SingerConstants::VoiceLanguageID language);
  // The characters of a lyric (the text before its bracket part) that a voice of `language` cannot sing, each
  // once: kana on all but Japanese voices, Han characters on English and Korean voices, Hangul on all but Korean
  // voices. Empty when the voice sings them all, and for a text that writes its phonemes in brackets, since the
  // voice sings those instead.
  static juce::String GetUnsingableCharacters(const juce::String& text, SingerConstants::VoiceLanguageID language);
  // The warning for such a lyric, "This voice sings English; it cannot sing ..." with those characters; empty
  // when the voice can sing it.
  static juce::String GetUnsingableLyricMessage(const juce::String& text, SingerConstants::VoiceLanguageID language);

  // The entries of the configuration's VOWELS line; empty when it has none.
  static juce::StringArray GetVowelPhonemeList(const juce::String& configuration);
  // `initial`, then every phoneme of the table's lines and then every vowel of the configuration, each
  // the first time it appears.
  static juce::StringArray GetPhonemeList(const juce::String& table, const juce::String& configuration,
                                          const juce::StringArray& initial);
  // The English phonemes on the left of PHONEME_CONVERSION_RULES_TO_JAPANESE, each once.
  static juce::StringArray GetEnglishPhonemeList(const juce::String& configuration);

  // A phoneme text is valid when each piece between "," and "|" is in the language's inventory, after
  // English pieces lose "*" and "~" and Chinese and Korean pieces their tone digits 0 to 4. Empty text is
  // valid, an empty piece is not.
  static bool IsValidJapanesePhoneme(const juce::String& text);
  static bool IsValidEnglishPhoneme(const juce::String& text);
  static bool IsValidChinesePhoneme(const juce::String& text);
  static bool IsValidkoreanPhoneme(const juce::String& text);
  // One phoneme of the Japanese palette (the devoiced vowels are not among them).
  static bool IsPreferredJapanesePhoneme(const juce::String& phoneme);
  // False for an unknown language.
  static bool IsValidPhoneme(const juce::String& text, int language);

  // The names in a note's comma-separated phoneme text. False, `names` empty, when the text is not valid UTF-8:
  // JUCE's tokeniser reads stray bytes as other characters and can step outside the text.
  static bool SplitPhonemeNames(const juce::String& text, juce::StringArray& names);

  // The phonemes the palette offers, in display order; empty for an unknown language.
  static juce::StringArray GetPhonemeListForPallet(int language);

  // Sorts the ranges by start and merges every range that overlaps or touches the one before it.
  static void JoinMultipleRanges(std::vector<juce::Range<int>>& ranges);

  static const juce::StringArray english_phoneme_list_for_pallet;
};
