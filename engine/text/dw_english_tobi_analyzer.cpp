/*
 * Gives acoustic phrases their ToBI labels by turning each phrase into a row of strings and
 * passing the rows to the CRF model in one call. Analyze first counts the non-mark words of each
 * phrase, because a word's place from the right depends on that total, then walks the words again
 * to fill the rows. POS and word class are read from word attributes, so the stages that set them
 * must run before. Both walks rely on the phrases covering the words in order, with marks included
 * in `num_words`.
 */
#include "engine/text/dw_english_tobi_analyzer.h"

#include <stdexcept>
#include <vector>

#include "engine/text/dw_english_text_internal.h"
#include "engine/text/dw_text_attribute.h"

namespace dwsinger2 {
namespace {

using Row = std::vector<std::string>;

// Highest index into the position tables below, which hold five entries each.
const unsigned long MAX_EDGE_POSITION = 4;

// Columns of the four features by a word's place from the left or right end of its phrase.
const unsigned long POSITIONS_PUNC_FROM_LEFT[] = {0, 1, 2, 3, 4};
// Runs backwards so that the last word lands in the last column. With three words, punctuation
// fills columns 0, 1, 2 from the left and 7, 8, 9 from the right, while 3 to 6 stay "-".
const unsigned long POSITIONS_PUNC_FROM_RIGHT[] = {9, 8, 7, 6, 5};
const unsigned long POSITIONS_DETAILED_POS_FROM_LEFT[] = {10, 11, 12, 13, 14};
const unsigned long POSITIONS_DETAILED_POS_FROM_RIGHT[] = {19, 18, 17, 16, 15};
const unsigned long POSITIONS_POS_FROM_LEFT[] = {20, 21, 22, 23, 24};
const unsigned long POSITIONS_POS_FROM_RIGHT[] = {29, 28, 27, 26, 25};
const unsigned long POSITIONS_WORD_CLASS_FROM_LEFT[] = {30, 31, 32, 33, 34};
const unsigned long POSITIONS_WORD_CLASS_FROM_RIGHT[] = {39, 38, 37, 36, 35};

// The tables of the four word features, in the order punctuation, detailed POS, POS, word class.
const size_t NUM_WORD_FEATURES = 4;
const unsigned long* const FROM_LEFT[NUM_WORD_FEATURES] = {POSITIONS_PUNC_FROM_LEFT, POSITIONS_DETAILED_POS_FROM_LEFT,
                                                           POSITIONS_POS_FROM_LEFT, POSITIONS_WORD_CLASS_FROM_LEFT};
const unsigned long* const FROM_RIGHT[NUM_WORD_FEATURES] = {POSITIONS_PUNC_FROM_RIGHT,
                                                            POSITIONS_DETAILED_POS_FROM_RIGHT, POSITIONS_POS_FROM_RIGHT,
                                                            POSITIONS_WORD_CLASS_FROM_RIGHT};

// Names of punctuation classes, paired by index with PUNC_CHARS. The order is also the priority:
// ".?" yields "question".
const char* const POS_NAME_LIST[] = {"question", "exclamation", "period", "comma", "semi-colon"};
const char PUNC_CHARS[] = {'?', '!', '.', ',', ';'};
const char* const NO_PUNC = "none";

// The texts of the mark words right after word `w`.
std::string FollowingMarks(const StructuredText::DataManager& words, unsigned long w) {
  // Phrase ends are not looked at, so a mark that opens the next phrase still counts for the word
  // before it.
  std::string marks;
  for (unsigned long next = w + 1; next < words.GetNumWords() && words.GetWord(next).is_mark; ++next) {
    marks += words.GetWord(next).text;
  }
  return marks;
}

// The number of words that are not marks in each acoustic phrase.
std::vector<unsigned long> CountPhraseWords(const StructuredText::DataManager& words) {
  std::vector<unsigned long> counts;
  unsigned long w = 0;
  for (unsigned long p = 0; p < words.GetNumAcousticPhrases(); ++p) {
    unsigned long count = 0;
    // `w` carries on from phrase to phrase, and `end` includes marks although `count` leaves them
    // out.
    const unsigned long end = w + words.GetAcousticPhrase(p).num_words;
    for (; w < end && w < words.GetNumWords(); ++w) {
      if (!words.GetWord(w).is_mark) ++count;
    }
    counts.push_back(count);
  }
  return counts;
}

}  // namespace

namespace detail {

std::string GetPunc(const std::string& marks) {
  for (size_t c = 0; c < sizeof(PUNC_CHARS); ++c) {
    if (marks.find(PUNC_CHARS[c]) != std::string::npos) return POS_NAME_LIST[c];
  }
  return NO_PUNC;
}

}  // namespace detail

bool EnglishTobiAnalyzer::Load(const char* path) {
  Clear();
  return path != nullptr && model_.Load(path);
}

bool EnglishTobiAnalyzer::LoadFromStream(IInputStream& stream) {
  Clear();
  return model_.LoadFromStream(stream);
}

bool EnglishTobiAnalyzer::Analyze(StructuredText& text) const {
  const StructuredText::DataManager& words = text.data_manager;
  const std::vector<unsigned long> counts = CountPhraseWords(words);
  std::vector<Row> rows(counts.size(), Row(NUM_FEATURES, EMPTY_FEATURE));

  unsigned long p = 0;
  unsigned long i = 0;
  // Index just past the current phrase's last word, marks included.
  unsigned long phrase_end = rows.empty() ? 0 : words.GetAcousticPhrase(0).num_words;
  for (unsigned long w = 0; w < words.GetNumWords() && p < rows.size(); ++w) {
    const StructuredText::Word& word = words.GetWord(w);
    const unsigned long t = counts[p];
    if (!word.is_mark) {
      // Each phrase needs at least one word: with `num_words` 0 the closing test below is never
      // met, and the next non-mark word throws here. The check also keeps the unsigned subtraction
      // for `k` from wrapping.
      if (i >= t) throw std::logic_error("GetPositionFromLeft() index or number is wrong.");
      const unsigned long k = t - 1 - i;
      const std::string features[NUM_WORD_FEATURES] = {
          detail::GetPunc(FollowingMarks(words, w)), StructuredText::GetAttribute(word, Attribute_en_US::DETAILED_POS),
          StructuredText::GetAttribute(word, Attribute::POS),
          StructuredText::GetAttribute(word, Attribute::WORD_CLASS)};
      for (size_t f = 0; f < NUM_WORD_FEATURES; ++f) {
        // A word may fill both halves of the row or neither: in a phrase of 12 words, the one at
        // `i` 5 has `k` 6 and leaves only its share in the word count.
        if (i <= MAX_EDGE_POSITION) rows[p][FROM_LEFT[f][i]] = features[f];
        if (k <= MAX_EDGE_POSITION) rows[p][FROM_RIGHT[f][k]] = features[f];
      }
      ++i;
    }
    if (w + 1 == phrase_end) {
      rows[p][NUM_WORDS_COLUMN] = std::to_string(t);
      ++p;
      i = 0;
      if (p < rows.size()) phrase_end += words.GetAcousticPhrase(p).num_words;
    }
  }

  std::vector<std::string> labels;
  const bool estimated = model_.Estimate(rows, labels);
  if (estimated && labels.size() == rows.size()) {
    for (unsigned long h = 0; h < rows.size(); ++h) {
      StructuredText::Phrase& phrase = text.data_manager.GetAcousticPhrase(h);
      // A label that is already set wins, yet its phrase keeps its row, so that row `h` and label
      // `h` always belong to phrase `h`.
      if (!StructuredText::GetAttribute(phrase, Attribute_en_US::TOBI).empty()) continue;
      phrase.SetAttribute(Attribute_en_US::TOBI, labels[h]);
      phrase.SetAttribute(Attribute::LANG_DEPENDENT_ATTR1, labels[h]);
    }
  }
  return estimated;
}

}  // namespace dwsinger2
