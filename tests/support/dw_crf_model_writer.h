#pragma once

#include <map>
#include <string>
#include <vector>

namespace dwtest {

// A small conditional-random-field model, written by WriteCrfModel in the binary layout that
// dwsinger2::crf::Model reads.
struct CrfModelContent {
  std::vector<std::string> labels;
  // The number of columns every token must have.
  unsigned int column_count = 1;
  // "U..." unigram and "B..." bigram templates.
  std::vector<std::string> templates;
  // Feature text -> its weights: one per label for a "U" feature, one per pair of labels (previous label
  // major) for a "B" feature. Feature ids are given in key order.
  std::map<std::string, std::vector<float>> features;
};

std::string WriteCrfModel(const CrfModelContent& content);

}  // namespace dwtest
