#pragma once

#include "engine/text/dw_structured_text.h"
#include "engine/text/dw_word_boundary_estimator.h"

namespace dwsinger2 {

// Strings shared by the text analysers.
inline constexpr const char* SILENCE_STR = "sil";
inline constexpr const char* PAUSE_STR = "pau";
// The word class of content words.
inline constexpr const char* CONTENT_STR = "content";
inline constexpr const char* EMPTY_STRING = "";
// Characters that join the pieces of a word.
inline constexpr const char* CONNECTION_SYMBOLS = "-'.:_";

const char* GetSilencePhoneme();
const char* GetPausePhoneme();
const char* GetContentStr();

// In the steps below a sounding word has at least one syllable; every other word is silent.

// Whether the result aligned as many words as the text has sounding words.
bool CheckNumWords(const WordBoundaryEstimator::Result& result, const StructuredText& text);

// Makes the acoustic phrases end where the aligned words are followed by a pause, moving each end
// past the silent words that follow. False, keeping the ends set so far, when the result has fewer
// words than the text has sounding words.
bool ReflectPhraseBreak(const WordBoundaryEstimator::Result& result, StructuredText& text);

// Joins leading silent words to the first sounding phrase, and every later acoustic phrase of silent
// words only to the phrase before it.
void RemoveEmptyAcousticPhrase(StructuredText& text);

// Rewrites the "phoneme" attribute of every word from its syllables ("hh,ah|l,ow"); a word without
// syllables gets none.
void SetPhonemeAttribute(StructuredText& text);

// Gives every word lacking a "phoneme" or "pronunciation" attribute an empty one.
void SetEmptyPronunciationAndPhonemeAttribute(StructuredText& text);

}  // namespace dwsinger2
