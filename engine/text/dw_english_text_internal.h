#pragma once

#include <string>
#include <vector>

#include "engine/text/dw_structured_text.h"
#include "engine/text/dw_word_boundary_estimator.h"

// Pieces of the English text stages that the pipeline calls and tests check, but other callers do not use.
namespace dwsinger2::detail {

// Letter-to-sound features of one syllable of `letters` (lower case, at least one letter) at `position`
// of `number` syllables: 11 for the onset tree, 17 for the vowel tree, 11 for the coda tree.
std::vector<std::string> MakeOnsetFeatures(const std::string& letters, unsigned long position, unsigned long number);
std::vector<std::string> MakeVowelFeatures(const std::string& letters, unsigned long position, unsigned long number);
std::vector<std::string> MakeCodaFeatures(const std::string& letters, unsigned long position, unsigned long number);

// The punctuation class of the marks after a word: "question", "exclamation", "period", "comma",
// "semi-colon" (tested in that order), else "none".
std::string GetPunc(const std::string& marks);

// Pronunciation adjustments, run in the order listed.

// "the" before a vowel-initial word in the same acoustic phrase ends in "iy"; always true.
bool ModifyPronunciationOfThe(StructuredText& text);
// A separate "'s" joins the word before it as "z", or as a syllable "ih z" after "s" or "z"; the "'s"
// word is left with empty text for RemoveEmptyWord. Always true.
bool ModifyPronunciationAroundApostrophe(StructuredText& text);
// Turns joining off after each word whose given phonemes keep its last phoneme. Words without phonemes
// have no list in `result`; throws std::logic_error when the result has fewer lists than the other words.
void ReflectLinkingOff(const WordBoundaryEstimator::Result& result, StructuredText& text);
// Flaps "t" and "d" ("tt", "dd") by the phonemes around them, across joinable word ends.
void EditFlappingPhonemes(StructuredText& text);
// Lets the given phonemes decide each flap; lists as for ReflectLinkingOff, with the same error.
void ReflectFlapping(const WordBoundaryEstimator::Result& result, StructuredText& text);
// Deletes every word with empty text.
void RemoveEmptyWord(StructuredText& text);
// Writes "pronunciation" ("hh,ah0|l,ow1") for each word with syllables that has none.
void SetPronunciationAttribute(StructuredText& text);
// Replaces `out` with the phoneme symbols of the word's syllables, in order.
void GetPhonemeList(const StructuredText::Word& word, std::vector<std::string>& out);

}  // namespace dwsinger2::detail
