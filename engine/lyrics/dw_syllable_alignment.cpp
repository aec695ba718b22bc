// Spreading the analysed syllables of a sentence over the notes of its score words.

#include <charconv>

#include "engine/foundation/dw_string_utils.h"
#include "engine/lyrics/dw_score_sentence.h"
#include "engine/text/dw_text_attribute.h"

namespace dwsinger2 {
namespace {

// The decimal number at the start of `text` after blanks and one sign; 0 when there is none.
unsigned long LeadingNumber(const std::string& text) {
  size_t position = 0;
  while (position < text.size() && IsBlank(text[position])) ++position;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) ++position;
  unsigned long value = 0;
  std::from_chars(text.data() + position, text.data() + text.size(), value);
  return value;
}

// The note with the highest remaining share; on equal shares the one with fewer syllables, then the
// earlier one.
size_t BestShare(const std::vector<double>& shares, const std::vector<size_t>& counts) {
  size_t best = 0;
  for (size_t i = 1; i < shares.size(); ++i) {
    if (shares[i] > shares[best] || (shares[i] == shares[best] && counts[i] < counts[best])) best = i;
  }
  return best;
}

}  // namespace

void ScoreSyllable::Set(const StructuredText::Syllable& syllable) {
  phonemes.clear();
  for (const StructuredText::Phoneme& phoneme : syllable.phonemes) phonemes.push_back(phoneme.phoneme);
  flags = LeadingNumber(StructuredText::GetAttribute(syllable, Attribute::LANG_DEPENDENT_FLAG));
}

void ScoreWord::EstimateSyllableAssignment(const ILanguageInfo& info, size_t syllable_count,
                                           std::vector<size_t>& counts) const {
  // Entries a caller left in `counts` would otherwise take part in the sharing.
  counts.assign(notes.size(), 0);
  if (syllable_count == 0 || notes.empty()) return;

  std::vector<double> shares;
  double sum = 0.0;
  for (const ScoreNote& note : notes) {
    shares.push_back(info.GetStringScore(note.lyric));
    sum += shares.back();
  }
  if (sum != 0.0) {
    for (double& share : shares) share *= static_cast<double>(syllable_count) / sum;
  }

  // The first note always sings the word's first syllable.
  counts[0] = 1;
  shares[0] -= 1.0;
  size_t remaining = syllable_count - 1;
  if (notes.size() == 1) {
    counts[0] = syllable_count;
    shares[0] -= static_cast<double>(remaining);
    return;
  }

  // Every note with letters gets one syllable before any note gets a second one.
  while (remaining > 0) {
    size_t best = 0;
    for (size_t i = 1; i < notes.size(); ++i) {
      if (counts[i] == 0 && shares[i] > 0.0 && (best == 0 || shares[i] > shares[best])) best = i;
    }
    if (best == 0) break;
    ++counts[best];
    shares[best] -= 1.0;
    --remaining;
  }
  for (; remaining > 0; --remaining) {
    const size_t best = BestShare(shares, counts);
    ++counts[best];
    shares[best] -= 1.0;
  }
}

bool ScoreWord::ApplyAnalyzedResult(const ILanguageInfo& info,
                                    const std::vector<const StructuredText::Syllable*>& syllables) {
  if (notes.size() == 1) {
    ScoreNote& note = notes.front();
    if (note.syllables.empty()) {
      for (const StructuredText::Syllable* analysed : syllables) {
        note.syllables.emplace_back();
        note.syllables.back().Set(*analysed);
      }
    }
  } else if (notes.size() > 1) {
    std::vector<size_t> counts;
    EstimateSyllableAssignment(info, syllables.size(), counts);

    std::vector<ScoreSyllable> list;
    size_t next = 0;
    for (size_t& count : counts) {
      for (size_t k = 0; k < count; ++k) {
        list.emplace_back();
        list.back().Set(*syllables[next++]);
      }
      if (count > 0) continue;
      // A note without a syllable of its own holds the last one: it keeps the part up to its last
      // vowel and this note sings the rest.
      if (list.empty()) return false;
      ScoreSyllable continuation;
      info.Stretch(list.back().phonemes, list.back().flags, continuation.phonemes, continuation.flags);
      list.push_back(std::move(continuation));
      count = 1;
    }

    size_t position = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
      if (notes[i].syllables.empty()) {
        notes[i].syllables.assign(list.begin() + static_cast<std::ptrdiff_t>(position),
                                  list.begin() + static_cast<std::ptrdiff_t>(position + counts[i]));
      }
      position += counts[i];
    }
  }

  if (!notes.empty()) {
    notes.front().SetFirstSyllableInWordFlag();
    notes.back().SetLastSyllableInWordFlag();
  }
  return true;
}

bool ScoreSentence::ApplyAnalyzedResult(const ILanguageInfo& info, const StructuredText& text) {
  struct Recorded {
    size_t score_word;
    const StructuredText::Word* word;
  };
  std::vector<Recorded> recorded;
  const size_t n = words_.size();
  size_t j = 0;
  size_t p = 0;
  for (unsigned long w = 0; w < text.data_manager.GetNumWords(); ++w) {
    const StructuredText::Word& word = text.data_manager.GetWord(w);
    if (word.is_mark) continue;
    if (j < n && p == words_[j]->text.size()) {
      ++j;
      p = 0;
    }
    for (size_t k = j; k < n; ++k) {
      const size_t start = k == j ? p : 0;
      const size_t found = words_[k]->text.find(word.text, start);
      if (found != std::string::npos) {
        j = k;
        p = found + word.text.size();
        break;
      }
    }
    recorded.push_back({j, &word});
  }

  std::vector<const StructuredText::Syllable*> pooled;
  for (size_t r = 0; r < recorded.size(); ++r) {
    for (const StructuredText::Syllable& syllable : recorded[r].word->syllables) pooled.push_back(&syllable);
    const size_t index = recorded[r].score_word;
    if (r + 1 < recorded.size() && recorded[r + 1].score_word == index) continue;
    // An analysed word past the last score word has no note to go to; its syllables are dropped.
    if (index < n && !words_[index]->ApplyAnalyzedResult(info, pooled)) return false;
    pooled.clear();
  }
  return true;
}

}  // namespace dwsinger2
