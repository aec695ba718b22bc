/*
 * Corrects a syllable division given as one counter per byte of a word. JoinUnsungSyllables and
 * LimitSyllables both turn the counters into spans, merge neighbouring spans and write the result
 * back, so they can only remove boundaries, never add or move one. CountStressedVowels works on a
 * pronunciation string instead and touches no boundaries.
 */
#include "engine/text/dw_english_written_syllables.h"

#include <cctype>

namespace dwsinger2 {

namespace {

// Syllables as [begin, end) byte ranges; repeated ends after one byte count once.
struct Span {
  size_t begin;
  size_t end;
};

std::vector<Span> SpansOf(const std::vector<size_t>& boundaries) {
  std::vector<Span> spans;
  size_t begin = 0;
  for (size_t i = 0; i < boundaries.size(); ++i) {
    // Any count above zero is one end: {0,2,0,1} gives [0,2) and [2,4). Bytes after the last end
    // form a span of their own.
    if (boundaries[i] == 0) continue;
    spans.push_back({begin, i + 1});
    begin = i + 1;
  }
  if (begin < boundaries.size()) spans.push_back({begin, boundaries.size()});
  return spans;
}

void WriteSpans(const std::vector<Span>& spans, std::vector<size_t>& boundaries) {
  boundaries.assign(boundaries.size(), 0);
  for (const Span& span : spans) boundaries[span.end - 1] = 1;
}

bool IsVowelLetter(const std::string& word, size_t at) {
  switch (word[at]) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
      return true;
    case 'y':
      // The position counts from the start of the word, not of the syllable, so "y" is a consonant
      // in "yes" but a vowel in "hap-py".
      return at > 0;
    default:
      return false;
  }
}

bool HasVowelLetter(const std::string& word, const Span& span) {
  for (size_t at = span.begin; at < span.end; ++at) {
    if (IsVowelLetter(word, at)) return true;
  }
  return false;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A last syllable of consonants, "e" and at most an "s" or "d" after it, that is not sung on its own.
bool IsSilentETail(const std::string& word, const Span& last) {
  // Points at the "e" after the step back over a final "s" or "d". For "na-med" it ends at 3, the
  // text before it is "nam", no exception applies, and the tail is silent.
  size_t e = last.end - 1;
  const char ending = word[e];
  if (ending == 's' || ending == 'd') {
    if (e == last.begin) return false;
    --e;
  }
  if (word[e] != 'e' || e == 0) return false;
  for (size_t at = last.begin; at < e; ++at) {
    if (IsVowelLetter(word, at)) return false;
  }
  const std::string before = word.substr(0, e);
  // The letter before the "l" decides: in "ta-ble" it is "b", so the tail is sung; in "wha-le" it
  // is "a", so the tail is silent.
  if (ending != 'd' && EndsWith(before, "l") && e >= 2 && !IsVowelLetter(word, e - 2)) return false;  // ta-ble(s)
  if (ending == 'd' && (EndsWith(before, "t") || EndsWith(before, "d"))) return false;                // wan-ted
  if (ending == 's') {
    for (const char* hiss : {"s", "z", "x", "ch", "sh", "c", "g"}) {
      if (EndsWith(before, hiss)) return false;  // kis-ses, chan-ges
    }
  }
  return true;
}

}  // namespace

void JoinUnsungSyllables(const std::string& word, std::vector<size_t>& boundaries) {
  if (word.empty() || boundaries.size() != word.size()) return;
  std::vector<Span> spans = SpansOf(boundaries);
  // The index stays put after a merge, because the next span slides into its place or the merged
  // first span must be tested again. A word with no vowel letter at all shrinks to one syllable.
  for (size_t i = 0; i < spans.size() && spans.size() > 1;) {
    if (HasVowelLetter(word, spans[i])) {
      ++i;
    } else if (i == 0) {
      spans[1].begin = spans[0].begin;
      spans.erase(spans.begin());
    } else {
      spans[i - 1].end = spans[i].end;
      spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (spans.size() > 1 && IsSilentETail(word, spans.back())) {
    spans[spans.size() - 2].end = spans.back().end;
    spans.pop_back();
  }
  WriteSpans(spans, boundaries);
}

void LimitSyllables(size_t count, std::vector<size_t>& boundaries) {
  std::vector<Span> spans = SpansOf(boundaries);
  if (count == 0 || spans.size() <= count) return;
  while (spans.size() > count) {
    size_t shortest = 0;
    for (size_t i = 1; i < spans.size(); ++i) {
      // The strict comparison picks the first of equally short syllables.
      if (spans[i].end - spans[i].begin < spans[shortest].end - spans[shortest].begin) shortest = i;
    }
    // On a tie the syllable before wins. Lengths 2,1,3,2 with a count of 3 become 3,3,2; with a
    // count of 2 the last one then joins its predecessor, giving 3,5.
    const bool with_next =
        shortest == 0 || (shortest + 1 < spans.size() && spans[shortest + 1].end - spans[shortest + 1].begin <
                                                             spans[shortest - 1].end - spans[shortest - 1].begin);
    const size_t first = with_next ? shortest : shortest - 1;
    spans[first].end = spans[first + 1].end;
    spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(first + 1));
  }
  WriteSpans(spans, boundaries);
}

size_t CountStressedVowels(const std::string& pronunciation) {
  size_t vowels = 0;
  for (size_t at = 0; at < pronunciation.size(); ++at) {
    const bool phoneme_ends = at + 1 == pronunciation.size() || pronunciation[at + 1] == ',' ||
                              pronunciation[at + 1] == '|';
    // Only a digit that ends a phoneme counts, so "l,ih1|t,ax0,l" gives 2. The cast keeps a
    // negative char away from isdigit, where it would be undefined.
    if (phoneme_ends && std::isdigit(static_cast<unsigned char>(pronunciation[at]))) ++vowels;
  }
  return vowels;
}

}  // namespace dwsinger2
