/*
 * Carries the word alignment of a WordBoundaryEstimator::Result into the acoustic phrases of a
 * StructuredText and derives the words' phoneme strings from their syllables. The functions share
 * only the text's data manager, where setting a word end splits a phrase and clearing it merges
 * two. Results hold no word index, so they are matched to sounding words by order alone.
 */
#include "engine/text/dw_text_utils.h"

#include <string>

#include "engine/text/dw_text_attribute.h"

namespace dwsinger2 {

namespace {

using DataManager = StructuredText::DataManager;

bool IsSounding(const StructuredText::Word& word) { return !word.syllables.empty(); }

bool IsEndOfAcousticPhrase(const DataManager& data, unsigned long index) {
  return data.IsEndOfPhrase(index, DataManager::ACOUSTIC_PHRASES);
}

void SetEndOfAcousticPhrase(DataManager& data, unsigned long index, bool end) {
  data.SetEndOfPhrase(index, end, DataManager::ACOUSTIC_PHRASES);
}

}  // namespace

const char* GetSilencePhoneme() { return SILENCE_STR; }

const char* GetPausePhoneme() { return PAUSE_STR; }

const char* GetContentStr() { return CONTENT_STR; }

// ReflectPhraseBreak stops when results run out but ignores surplus ones, so only this count
// reveals a mismatch in both directions.
bool CheckNumWords(const WordBoundaryEstimator::Result& result, const StructuredText& text) {
  const DataManager& data = text.data_manager;
  unsigned long sounding = 0;
  for (unsigned long i = 0; i < data.GetNumWords(); ++i) {
    if (IsSounding(data.GetWord(i))) ++sounding;
  }
  return sounding == result.GetSize();
}

bool ReflectPhraseBreak(const WordBoundaryEstimator::Result& result, StructuredText& text) {
  DataManager& data = text.data_manager;
  const unsigned long count = data.GetNumWords();
  unsigned long r = 0;
  for (unsigned long i = 0; i < count; ++i) {
    if (IsSounding(data.GetWord(i))) {
      if (r >= result.GetSize()) return false;
      SetEndOfAcousticPhrase(data, i, result.HasPauseAfterWord(r));
      ++r;
    } else if (i + 1 < count) {
      // The last word is left alone because no phrase follows it to merge with.
      SetEndOfAcousticPhrase(data, i, false);
    }
  }
  // An end before silent words moves past them, so that the pause follows the silent run.
  for (unsigned long j = 1; j < count; ++j) {
    // Going forward carries an end across a whole silent run: with words A , . B and a pause after
    // A, the end moves from word 0 to 1, then to 2.
    if (IsEndOfAcousticPhrase(data, j - 1) && !IsSounding(data.GetWord(j))) {
      SetEndOfAcousticPhrase(data, j - 1, false);
      SetEndOfAcousticPhrase(data, j, true);
    }
  }
  return true;
}

void RemoveEmptyAcousticPhrase(StructuredText& text) {
  DataManager& data = text.data_manager;
  const unsigned long count = data.GetNumWords();
  // Leading silent words have no earlier phrase to join, so their ends are cleared to merge them
  // forward.
  for (unsigned long i = 0; i < count && !IsSounding(data.GetWord(i)); ++i) SetEndOfAcousticPhrase(data, i, false);
  bool all_silent = true;
  unsigned long last_end = 0;
  for (unsigned long j = 1; j < count; ++j) {
    all_silent = all_silent && !IsSounding(data.GetWord(j));
    if (IsEndOfAcousticPhrase(data, j)) {
      // With ends after words 1 and 2 and only word 2 silent, j = 2 clears the end at 1, leaving
      // one phrase up to word 2.
      if (all_silent) SetEndOfAcousticPhrase(data, last_end, false);
      all_silent = true;
      last_end = j;
    }
  }
}

void SetPhonemeAttribute(StructuredText& text) {
  DataManager& data = text.data_manager;
  for (unsigned long i = 0; i < data.GetNumWords(); ++i) {
    StructuredText::Word& word = data.GetWord(i);
    // Removed first because a word that yields no phonemes sets nothing below and would keep its
    // old value.
    word.UnsetAttribute(Attribute::PHONEME);
    std::string phonemes;
    for (unsigned long s = 0; s < word.syllables.size(); ++s) {
      if (s > 0) phonemes += '|';
      const std::vector<StructuredText::Phoneme>& syllable = word.syllables[s].phonemes;
      for (unsigned long p = 0; p < syllable.size(); ++p) {
        if (p > 0) phonemes += ',';
        phonemes += syllable[p].phoneme;
      }
    }
    if (!phonemes.empty()) word.SetAttribute(Attribute::PHONEME, phonemes);
  }
}

// Belongs after SetPhonemeAttribute, which would remove the empty entry again from words without
// phonemes.
void SetEmptyPronunciationAndPhonemeAttribute(StructuredText& text) {
  DataManager& data = text.data_manager;
  for (unsigned long i = 0; i < data.GetNumWords(); ++i) {
    StructuredText::Word& word = data.GetWord(i);
    if (word.GetAttribute(Attribute::PHONEME) == nullptr) word.SetAttribute(Attribute::PHONEME, EMPTY_STRING);
    if (word.GetAttribute(Attribute::PRONUNCIATION) == nullptr) {
      word.SetAttribute(Attribute::PRONUNCIATION, EMPTY_STRING);
    }
  }
}

}  // namespace dwsinger2
