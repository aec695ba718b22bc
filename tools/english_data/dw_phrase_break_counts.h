#pragma once

#include <map>
#include <string>
#include <vector>

namespace dwtools {

// How often three tags follow each other in running text.
struct TagTrigram {
  std::string first;
  std::string second;
  std::string third;
  double count = 0.0;
};

// The phrase analyser's two models as "Ngram_2" text.
struct PhraseBreakModels {
  // Order 2: a juncture's break ("B" or "NB") after the break of the juncture before it.
  std::string breaks;
  // Order 3: a juncture's break after the coarse tags of the units on both sides of it.
  std::string tag_breaks;
};

// Counts both models from tag trigrams, with a break after every unit whose coarse tag is "punc" and none
// elsewhere. Tags become coarse through `coarse_of`; a trigram holding a tag it lacks is not counted. Every
// pair of `coarse_tags` gets one more count of each break, so that pairs the text never showed still score,
// and every count is rounded to a whole number.
PhraseBreakModels CountPhraseBreaks(const std::vector<TagTrigram>& trigrams,
                                    const std::map<std::string, std::string>& coarse_of,
                                    const std::vector<std::string>& coarse_tags);

}  // namespace dwtools
