#pragma once

#include <string>
#include <vector>

#include "engine/foundation/crf/dw_crf_model.h"

namespace dwsinger2::crf {

// Tags one sequence at a time with a model: add the tokens, parse (Viterbi decoding), read the best label of
// each token, clear for the next sequence.
class Tagger {
 public:
  // The model must outlive the tagger.
  explicit Tagger(const Model& model) : model_(model) {}

  void Clear();
  // Adds one token by its column texts; refused when it has fewer columns than the model needs.
  bool Add(unsigned long size, const char* const* columns);
  // Finds the best label sequence; false when a template cannot be applied or the model is inconsistent.
  bool Parse();

  unsigned long Size() const { return tokens_.size(); }
  // The best label of token i after a successful Parse.
  const char* BestLabel(unsigned long i) const { return model_.GetLabels()[best_[i]].c_str(); }
  // Why the last Add or Parse failed.
  const std::string& What() const { return error_; }

 private:
  // Expands a template at a token: %x[row,col] becomes column col of the token row steps away, or a
  // boundary marker beyond either end of the sequence.
  bool ApplyTemplate(const std::string& templ, unsigned long position, std::string& feature) const;
  // Sums the weights of the features the templates give at a token, for each label (unigram) or pair of
  // labels (bigram); false when the model cannot score them.
  bool AddFeatureCosts(const std::vector<std::string>& templates, unsigned long position, unsigned long span,
                       std::vector<double>& costs);

  const Model& model_;
  std::vector<std::vector<std::string>> tokens_;
  std::vector<unsigned long> best_;
  std::string error_;
};

}  // namespace dwsinger2::crf
