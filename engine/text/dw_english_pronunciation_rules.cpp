/*
 * Adjusts the pronunciations of analyzed words to their context and writes the final result back
 * as an attribute. The rules for "the", "'s" and flapping edit phonemes in place and rely on
 * phoneme types, so syllables must be filled and typed beforehand. The Reflect functions compare
 * each word with the phoneme list an estimator assigned to it, pairing them by position among the
 * words that have phonemes. Words emptied by the "'s" rule stay in the text until RemoveEmptyWord,
 * so positions hold until then. The flapping rules spare words that already carry a pronunciation
 * attribute.
 */
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_string_utils.h"
#include "engine/text/dw_english_dependent_flag_analyzer.h"
#include "engine/text/dw_english_text_internal.h"
#include "engine/text/dw_text_attribute.h"

namespace dwsinger2::detail {
namespace {

using Phoneme = StructuredText::Phoneme;
using Syllable = StructuredText::Syllable;
using Word = StructuredText::Word;

// Whether a "t" or "d" is flapped, by the row of the phoneme before and the column of the phoneme after.
const double FLAPPING_PROBABILITY_MATRIX[7][6] = {
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 1.0, 1.0, 0.0}, {0.0, 1.0, 0.0, 1.0, 1.0, 0.0},
    {0.0, 1.0, 0.0, 1.0, 1.0, 0.0}, {0.0, 1.0, 0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
};
// The matrix holds only 0.0 and 1.0, so the comparison with this value is a plain yes or no.
const double FLAPPING_THRESHOLD = 0.5;

// Presence alone counts, even with an empty value; SetPronunciationAttribute, by contrast, treats
// an empty value as absent.
bool HasPronunciation(const Word& word) { return word.GetAttribute(Attribute::PRONUNCIATION) != nullptr; }

// A phoneme whose type is still unknown is not a vowel here, so the rules below do nothing useful
// before types are set.
bool IsVowel(const Phoneme& phoneme) { return phoneme.type == Phoneme::TYPE_VOWEL; }

std::string Lowered(std::string text) {
  ToLower(text);
  return text;
}

// A syllable attribute as an unsigned decimal number; 0 when absent or unreadable.
unsigned long StressValue(const Syllable& syllable, const char* name) {
  std::istringstream in(StructuredText::GetAttribute(syllable, name));
  unsigned long value = 0;
  return (in >> value) ? value : 0;
}

// Reads the stress-accent attribute; SetPronunciationAttribute tests the same flag bit in the
// language-dependent flag instead.
bool HasAccent(const Syllable& syllable) {
  return (StressValue(syllable, Attribute_en_US::STRESS_ACCENT) & EnglishDependentFlagAnalyzer::ACCENT_FLAG) != 0;
}

// A phoneme next to the "t" or "d", with the syllable that holds it.
struct Neighbour {
  // Both pointers are set together or stay null together, so testing `phoneme` is enough before
  // using `syllable`.
  const Phoneme* phoneme = nullptr;
  const Syllable* syllable = nullptr;
};

// Rows: 0 no neighbour, 1 accented vowel, 2 other vowel, 3 r-like, 4 "n", 6 anything else. "er"
// and "axr" are tested before the vowel check; otherwise, when typed as vowels, they would land in
// row 1 or 2.
unsigned long RowOf(const Neighbour& before) {
  if (before.phoneme == nullptr) return 0;
  const std::string& symbol = before.phoneme->phoneme;
  if (symbol == "er" || symbol == "axr") return 3;
  if (IsVowel(*before.phoneme)) return HasAccent(*before.syllable) ? 1 : 2;
  if (symbol == "r") return 3;
  if (symbol == "n") return 4;
  return 6;
}

// `word_final`: the "t" or "d" ends the last syllable of its word.
unsigned long ColumnOf(const Neighbour& after, bool word_final) {
  // Columns: 0 no neighbour, 1 accented vowel after a word-final stop, 2 accented vowel otherwise,
  // 3 unaccented vowel, 4 "l", 5 anything else.
  if (after.phoneme == nullptr) return 0;
  if (IsVowel(*after.phoneme)) {
    if (!HasAccent(*after.syllable)) return 3;
    return word_final ? 1 : 2;
  }
  if (after.phoneme->phoneme == "l") return 4;
  return 5;
}

// The phoneme lists of the words that have phonemes, in order: the words the estimator gave a list to.
template <typename Visit>
void ForEachSoundingWord(const WordBoundaryEstimator::Result& result, StructuredText& text, const char* error,
                         Visit visit) {
  // Counts only words with phonemes, so it can lag behind `w`. Too few lists in the result throws;
  // surplus lists go unnoticed. `own` is a copy, so a visitor must write its changes back to the
  // word itself.
  unsigned long n = 0;
  std::vector<std::string> own;
  for (unsigned long w = 0; w < text.data_manager.GetNumWords(); ++w) {
    Word& word = text.data_manager.GetWord(w);
    if (word.is_mark) continue;
    GetPhonemeList(word, own);
    if (own.empty()) continue;
    if (n >= result.GetSize()) throw std::logic_error(error);
    visit(word, own, result.GetPhonemeList(n));
    ++n;
  }
}

// One-way: the first argument must be the plain form. Callers that accept both directions ask
// twice.
bool IsFlapPair(const std::string& plain, const std::string& flapped) {
  return (plain == "t" && flapped == "tt") || (plain == "d" && flapped == "dd");
}

}  // namespace

// Before a vowel, a "the" ending in a vowel gets "iy" as that vowel: "dh,ah" before "ae,p" becomes
// "dh,iy". A "the" that ends its acoustic phrase or has a written pronunciation is kept.
bool ModifyPronunciationOfThe(StructuredText& text) {
  StructuredText::DataManager& words = text.data_manager;
  for (unsigned long i = 0; i + 1 < words.GetNumWords(); ++i) {
    Word& the = words.GetWord(i);
    if (the.is_mark || HasPronunciation(the) || Lowered(the.text) != "the" || words.IsEndOfAcousticPhrase(&the)) {
      continue;
    }
    // The next word counts even when it ends the phrase itself: only a mark that ends the phrase puts a
    // boundary between "the" and the next word.
    for (unsigned long next = i + 1; next < words.GetNumWords(); ++next) {
      const Word& word = words.GetWord(next);
      if (word.is_mark) {
        if (words.IsEndOfAcousticPhrase(&word)) break;
        continue;
      }
      const Phoneme* first = StructuredText::GetFirstPhoneme(word);
      Phoneme* last = StructuredText::GetLastPhoneme(the);
      if (first != nullptr && IsVowel(*first) && last != nullptr && IsVowel(*last)) last->phoneme = "iy";
      break;
    }
  }
  return true;
}

// Merges a separate "'s" into the word directly before it. After a final "s" or "z" it becomes a
// new syllable "ih,z", otherwise a "z" on the last syllable: "d,ao,g" becomes "d,ao,g,z" and
// "b,ah,s" becomes "b,ah,s|ih,z".
bool ModifyPronunciationAroundApostrophe(StructuredText& text) {
  StructuredText::DataManager& words = text.data_manager;
  for (unsigned long i = 1; i < words.GetNumWords(); ++i) {
    Word& apostrophe = words.GetWord(i);
    if (apostrophe.is_mark || Lowered(apostrophe.text) != "'s") continue;
    Word& previous = words.GetWord(i - 1);
    Syllable* last_syllable = StructuredText::GetLastSyllable(previous);
    const Syllable* first = StructuredText::GetFirstSyllable(apostrophe);
    // Only a "'s" whose first syllable is a single phoneme is merged. The null and empty checks
    // also guard the back() call below.
    if (previous.is_mark || last_syllable == nullptr || last_syllable->phonemes.empty() || first == nullptr ||
        first->phonemes.size() != 1 || HasPronunciation(apostrophe)) {
      continue;
    }
    // `last` and `last_syllable` point into vectors that the additions below may reallocate, so
    // neither may be used after them.
    const std::string& last = last_syllable->phonemes.back().phoneme;
    if (last != "s" && last != "z") {
      last_syllable->phonemes.emplace_back("z", Phoneme::TYPE_CONSONANT);
    } else {
      // The new syllable gets no stress attributes, so StressValue reads 0 for it and it counts as
      // unstressed.
      Syllable syllable;
      syllable.phonemes.emplace_back("ih", Phoneme::TYPE_VOWEL);
      syllable.phonemes.emplace_back("z", Phoneme::TYPE_CONSONANT);
      previous.syllables.push_back(std::move(syllable));
    }
    previous.text += "'s";
    previous.parts.clear();
    // The word is emptied, not deleted: tagging units that point into the text may still be in
    // use, and they do not survive a deletion.
    apostrophe.text.clear();
    apostrophe.parts.clear();
  }
  return true;
}

void ReflectLinkingOff(const WordBoundaryEstimator::Result& result, StructuredText& text) {
  ForEachSoundingWord(result, text, "ReflectLinkingOff() Numbers of words are different.",
                      [](Word& word, const std::vector<std::string>& own, const std::vector<std::string>& given) {
                        // `own` is never empty here, so passing this test means `given` has a last
                        // phoneme too.
                        if (own.size() > given.size()) return;
                        const std::string& o = own.back();
                        const std::string& g = given.back();
                        // A given list ending in the word's own last phoneme, or its flapped form,
                        // shows the ending was kept, and the word is marked as not linking onward.
                        // A value already set on the word wins.
                        if (o != g && !IsFlapPair(o, g)) return;
                        if (StructuredText::GetAttribute(word, Attribute::CONNECTABLE_TO_NEXT).empty()) {
                          word.SetAttribute(Attribute::CONNECTABLE_TO_NEXT, "off");
                        }
                      });
}

void EditFlappingPhonemes(StructuredText& text) {
  for (unsigned long i = 0; i < text.data_manager.GetNumWords(); ++i) {
    Word& word = text.data_manager.GetWord(i);
    if (word.is_mark || HasPronunciation(word)) continue;
    // A null result means no neighbour across that word edge, which selects row 0 or column 0 and
    // so prevents flapping there.
    const Word* backward = text.FindConnectableWordBackward(i);
    const Word* forward = text.FindConnectableWordForward(i);
    std::vector<Syllable>& syllables = word.syllables;
    for (size_t u = 0; u < syllables.size(); ++u) {
      const Syllable* previous =
          u > 0 ? &syllables[u - 1] : (backward != nullptr ? StructuredText::GetLastSyllable(*backward) : nullptr);
      const Syllable* next = u + 1 < syllables.size()
                                 ? &syllables[u + 1]
                                 : (forward != nullptr ? StructuredText::GetFirstSyllable(*forward) : nullptr);
      std::vector<Phoneme>& phonemes = syllables[u].phonemes;
      for (size_t p = 0; p < phonemes.size(); ++p) {
        const std::string symbol = phonemes[p].phoneme;
        if (symbol != "t" && symbol != "d") continue;
        Neighbour before;
        if (p > 0) {
          before = {&phonemes[p - 1], &syllables[u]};
        } else if (previous != nullptr && !previous->phonemes.empty()) {
          before = {&previous->phonemes.back(), previous};
        }
        Neighbour after;
        const bool syllable_final = p + 1 == phonemes.size();
        if (!syllable_final) {
          after = {&phonemes[p + 1], &syllables[u]};
        } else if (next != nullptr && !next->phonemes.empty()) {
          after = {&next->phonemes.front(), next};
        }
        const bool word_final = syllable_final && u + 1 == syllables.size();
        // In "w,ao|t,er" with the accent on the first syllable, "t" has row 1 and column 3, value
        // 1.0, and becomes "tt". In "ah|t,ae,k" accented on the second, row 2 and column 2 give
        // 0.0 and it stays.
        if (FLAPPING_PROBABILITY_MATRIX[RowOf(before)][ColumnOf(after, word_final)] >= FLAPPING_THRESHOLD) {
          phonemes[p].phoneme = symbol + symbol;
        }
      }
    }
  }
}

void ReflectFlapping(const WordBoundaryEstimator::Result& result, StructuredText& text) {
  ForEachSoundingWord(result, text, "ReflectFlapping() Numbers of words are different.",
                      [](Word& word, std::vector<std::string>& own, const std::vector<std::string>& given) {
                        // Phonemes are compared index by index, which has meaning only for lists
                        // of equal length.
                        if (own.size() != given.size()) return;
                        for (size_t k = 0; k < own.size(); ++k) {
                          // Copies flap differences in both directions, so a given "t" undoes a
                          // "tt" set by rule. Any other difference keeps the word's own phoneme.
                          if (IsFlapPair(own[k], given[k]) || IsFlapPair(given[k], own[k])) own[k] = given[k];
                        }
                        if (HasPronunciation(word)) return;
                        size_t k = 0;
                        for (Syllable& syllable : word.syllables) {
                          // Walks in the same nested order as GetPhonemeList, so `k` meets each
                          // phoneme at the index it was read from.
                          for (Phoneme& phoneme : syllable.phonemes) phoneme.phoneme = own[k++];
                        }
                      });
}

void RemoveEmptyWord(StructuredText& text) {
  unsigned long w = 0;
  while (w < text.data_manager.GetNumWords()) {
    if (text.data_manager.GetWord(w).text.empty()) {
      // `w` stays put, because the following word moves into this index.
      text.data_manager.DeleteWord(w);
    } else {
      ++w;
    }
  }
}

// Writes the phonemes with "," between them and "|" between syllables, the form
// AnalyzePronunciation reads. Words with a non-empty written pronunciation keep it.
void SetPronunciationAttribute(StructuredText& text) {
  for (unsigned long w = 0; w < text.data_manager.GetNumWords(); ++w) {
    Word& word = text.data_manager.GetWord(w);
    if (word.syllables.empty() || !StructuredText::GetAttribute(word, Attribute::PRONUNCIATION).empty()) continue;
    std::string pronunciation;
    for (const Syllable& syllable : word.syllables) {
      // Empty syllables are skipped before the separator is added, so no doubled "|" appears.
      if (syllable.phonemes.empty()) continue;
      if (!pronunciation.empty()) pronunciation += '|';
      const unsigned long flag = StressValue(syllable, Attribute::LANG_DEPENDENT_FLAG);
      const char digit =
          (flag & EnglishDependentFlagAnalyzer::ACCENT_FLAG) != 0   ? EnglishDependentFlagAnalyzer::STRESS1_CHAR
          : (flag & EnglishDependentFlagAnalyzer::STRESS_FLAG) != 0 ? EnglishDependentFlagAnalyzer::STRESS2_CHAR
                                                                    : EnglishDependentFlagAnalyzer::STRESS0_CHAR;
      for (size_t p = 0; p < syllable.phonemes.size(); ++p) {
        if (p > 0) pronunciation += ',';
        pronunciation += syllable.phonemes[p].phoneme;
        if (IsVowel(syllable.phonemes[p])) pronunciation += digit;
      }
    }
    if (!pronunciation.empty()) word.SetAttribute(Attribute::PRONUNCIATION, pronunciation);
  }
}

// Flattens the syllables in speaking order; ReflectFlapping depends on this order to write
// phonemes back.
void GetPhonemeList(const Word& word, std::vector<std::string>& out) {
  out.clear();
  for (const Syllable& syllable : word.syllables) {
    for (const Phoneme& phoneme : syllable.phonemes) out.push_back(phoneme.phoneme);
  }
}

}  // namespace dwsinger2::detail
