/*
 * Turns weighted tag trigrams into the text of two n-gram count models, one over successive breaks
 * and one over tag pairs. Both maps start at one for each combination, a counted trigram adds its
 * weight to one record in each, and totals are rounded only when written.
 */
#include "tools/english_data/dw_phrase_break_counts.h"

#include <cmath>

namespace dwtools {

namespace {

const char* const BREAK = "B";
const char* const NO_BREAK = "NB";

const char* BreakAfter(const std::string& coarse_tag) { return coarse_tag == "punc" ? BREAK : NO_BREAK; }

std::string Record(const std::string& words, double count) {
  return words + " : " + std::to_string(std::llround(count)) + "\n";
}

}  // namespace

PhraseBreakModels CountPhraseBreaks(const std::vector<TagTrigram>& trigrams,
                                    const std::map<std::string, std::string>& coarse_of,
                                    const std::vector<std::string>& coarse_tags) {
  // Keyed by the words of a record, the predicted word last.
  std::map<std::string, double> breaks;
  std::map<std::string, double> tag_breaks;
  for (const char* before : {BREAK, NO_BREAK}) {
    for (const char* after : {BREAK, NO_BREAK}) breaks[std::string(before) + " " + after] = 1.0;
  }
  for (const std::string& before : coarse_tags) {
    for (const std::string& after : coarse_tags) {
      for (const char* label : {BREAK, NO_BREAK}) tag_breaks[before + " " + after + " " + label] = 1.0;
    }
  }
  for (const TagTrigram& trigram : trigrams) {
    const auto first = coarse_of.find(trigram.first);
    const auto second = coarse_of.find(trigram.second);
    const auto third = coarse_of.find(trigram.third);
    if (first == coarse_of.end() || second == coarse_of.end() || third == coarse_of.end()) continue;
    // A trigram coarsened to punc, noun, noun with count 3 raises "punc noun B" from 1 to 4 here
    // and "B NB" by 3 below; the third tag only has to be known.
    const auto tag_record = tag_breaks.find(first->second + " " + second->second + " " + BreakAfter(first->second));
    // Skipping before either addition keeps both models counted from the same trigrams.
    if (tag_record == tag_breaks.end()) continue;
    tag_record->second += trigram.count;
    breaks[std::string(BreakAfter(first->second)) + " " + BreakAfter(second->second)] += trigram.count;
  }
  std::string tags;
  for (const std::string& tag : coarse_tags) tags += (tags.empty() ? "" : " ") + tag;
  PhraseBreakModels models{"Ngram_2 2\nB NB\nB NB\n", "Ngram_2 3\n" + tags + "\nB NB\n"};
  // Map order makes the records come out sorted, whatever the order of the trigrams.
  for (const auto& [words, count] : breaks) models.breaks += Record(words, count);
  for (const auto& [words, count] : tag_breaks) models.tag_breaks += Record(words, count);
  return models;
}

}  // namespace dwtools
