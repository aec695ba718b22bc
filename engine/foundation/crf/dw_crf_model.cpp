#include "engine/foundation/crf/dw_crf_model.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace dwsinger2::crf {

namespace {

// Reads the fields of a model image front to back, never past its end.
class Cursor {
 public:
  explicit Cursor(const std::string& bytes) : bytes_(bytes) {}

  template <typename T>
  bool Read(T& value) {
    if (Left() < sizeof(T)) return false;
    std::memcpy(&value, bytes_.data() + position_, sizeof(T));
    position_ += sizeof(T);
    return true;
  }

  bool Take(unsigned long long size, std::string_view& block) {
    if (Left() < size) return false;
    block = std::string_view(bytes_).substr(position_, size);
    position_ += size;
    return true;
  }

  unsigned long long Left() const { return bytes_.size() - position_; }

 private:
  const std::string& bytes_;
  unsigned long long position_ = 0;
};

// Splits a block of NUL-terminated texts; empty texts are kept. False when the last text has no NUL.
bool SplitTexts(std::string_view block, std::vector<std::string>& texts) {
  while (!block.empty()) {
    const size_t end = block.find('\0');
    if (end == std::string_view::npos) return false;
    texts.emplace_back(block.substr(0, end));
    block.remove_prefix(end + 1);
  }
  return true;
}

}  // namespace

std::unique_ptr<Model> Model::FromBytes(const std::string& bytes, std::string& error) {
  constexpr const char* BROKEN = "model file is broken.";
  std::unique_ptr<Model> model(new Model());
  Cursor cursor(bytes);

  unsigned int version = 0;
  int type = 0;
  double cost_factor = 0.0;  // Scales every score alike, so the best labels do not depend on it.
  unsigned int weight_count = 0;
  unsigned int index_bytes = 0;
  if (!cursor.Read(version)) {
    error = BROKEN;
    return nullptr;
  }
  if (version / 100 != VERSION / 100) {
    error = "model version is different: " + std::to_string(version) + " vs " + std::to_string(VERSION);
    return nullptr;
  }
  if (!cursor.Read(type) || !cursor.Read(cost_factor) || !cursor.Read(weight_count) ||
      !cursor.Read(model->column_count_) || !cursor.Read(index_bytes)) {
    error = BROKEN;
    return nullptr;
  }

  unsigned int label_bytes = 0;
  std::string_view block;
  if (!cursor.Read(label_bytes) || !cursor.Take(label_bytes, block) || !SplitTexts(block, model->labels_)) {
    error = BROKEN;
    return nullptr;
  }
  if (model->labels_.empty()) {
    error = "model has no labels.";
    return nullptr;
  }

  unsigned int template_bytes = 0;
  std::vector<std::string> templates;
  if (!cursor.Read(template_bytes) || !cursor.Take(template_bytes, block) || !SplitTexts(block, templates)) {
    error = BROKEN;
    return nullptr;
  }
  for (std::string& templ : templates) {
    if (templ.empty()) continue;  // padding to a multiple of 4 bytes
    if (templ[0] == 'U') {
      model->unigram_templates_.push_back(std::move(templ));
    } else if (templ[0] == 'B') {
      model->bigram_templates_.push_back(std::move(templ));
    } else {
      error = "unknown type: " + templ;
      return nullptr;
    }
  }

  if (index_bytes % sizeof(FeatureIndex::Unit) != 0 || !cursor.Take(index_bytes, block)) {
    error = BROKEN;
    return nullptr;
  }
  std::vector<FeatureIndex::Unit> units(index_bytes / sizeof(FeatureIndex::Unit));
  if (index_bytes > 0) std::memcpy(units.data(), block.data(), index_bytes);
  model->index_ = FeatureIndex(std::move(units));

  const unsigned long long weight_bytes = 4ULL * weight_count;
  if (cursor.Left() != weight_bytes) {
    error = BROKEN;
    return nullptr;
  }
  // A bigram feature weighs every pair of labels, so a model whose label pairs outnumber its weights is
  // inconsistent; refusing it also bounds what a tagger allocates per token.
  const unsigned long long labels = model->labels_.size();
  if (!model->bigram_templates_.empty() && labels * labels > weight_count) {
    error = "model has more labels than its weights can score.";
    return nullptr;
  }
  cursor.Take(weight_bytes, block);
  model->weights_.resize(weight_count);
  if (weight_bytes > 0) std::memcpy(model->weights_.data(), block.data(), weight_bytes);
  return model;
}

std::unique_ptr<Model> Model::FromFile(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "open failed: " + path;
    return nullptr;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (file.bad()) {
    error = "read failed: " + path;
    return nullptr;
  }
  return FromBytes(bytes.str(), error);
}

}  // namespace dwsinger2::crf
