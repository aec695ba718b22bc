#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/crf/dw_crf_feature_index.h"

namespace dwsinger2::crf {

// A conditional-random-field model read from the bytes of one binary model file in CRF++'s layout, all
// numbers little-endian:
//   u32 version (1xx), i32 type, f64 cost factor, u32 weight count W, u32 column count, u32 index bytes D,
//   u32 label bytes + that many bytes of NUL-terminated labels,
//   u32 template bytes + that many bytes of NUL-terminated templates (empty ones are padding),
//   D bytes of feature index (FeatureIndex units), W f32 weights.
// Templates starting with 'U' score a label alone, those starting with 'B' a pair of adjacent labels; a
// feature of id f weighs weights[f + label] or weights[f + previous label * label count + label].
class Model {
 public:
  static constexpr unsigned int VERSION = 100;

  // The model the bytes hold, or null with the reason in `error` when they are not exactly one model.
  static std::unique_ptr<Model> FromBytes(const std::string& bytes, std::string& error);
  // The model of a binary model file, or null with the reason in `error`.
  static std::unique_ptr<Model> FromFile(const std::string& path, std::string& error);

  const std::vector<std::string>& GetLabels() const { return labels_; }
  const std::vector<std::string>& GetUnigramTemplates() const { return unigram_templates_; }
  const std::vector<std::string>& GetBigramTemplates() const { return bigram_templates_; }
  // The number of columns every token must have.
  unsigned int GetColumnCount() const { return column_count_; }
  const FeatureIndex& GetFeatureIndex() const { return index_; }
  const std::vector<float>& GetWeights() const { return weights_; }

 private:
  Model() = default;

  std::vector<std::string> labels_;
  std::vector<std::string> unigram_templates_;
  std::vector<std::string> bigram_templates_;
  unsigned int column_count_ = 0;
  FeatureIndex index_;
  std::vector<float> weights_;
};

}  // namespace dwsinger2::crf
