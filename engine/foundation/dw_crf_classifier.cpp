/*
 * Loads a CRF model from a file or a stream and labels rows of text columns with it. Both loaders
 * drop the old model first and hand the new one to Adopt, which pairs it with a tagger, so a
 * failed load leaves nothing loaded. Estimate is const yet works through the one tagger held here,
 * so calls on the same object share its state.
 */
#include "engine/foundation/dw_crf_classifier.h"

#include <new>
#include <stdexcept>

namespace dwsinger2 {

namespace {

constexpr size_t MAX_ERROR_LENGTH = 255;
constexpr unsigned long READ_SLICE = 64 * 1024;

// Everything from the stream's current position to its end.
std::string ReadRest(IInputStream& stream) {
  std::string bytes;
  unsigned long done = 0;
  while (true) {
    // Room for a full slice is made before each read, and done counts only what came. A stream of
    // 100 bytes grows the text to 65536, then 65636, and the last resize cuts it to 100.
    bytes.resize(done + READ_SLICE);
    const unsigned long got = stream.Read(reinterpret_cast<unsigned char*>(bytes.data()) + done, READ_SLICE);
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

void CrfClassifier::Clear() {
  // The tagger was made from *model_, so it goes before the model.
  tagger_.reset();
  model_.reset();
}

bool CrfClassifier::Adopt(std::unique_ptr<crf::Model> model, const std::string& error) {
  if (!model) {
    last_error_ = error.substr(0, MAX_ERROR_LENGTH);
    return false;
  }
  model_ = std::move(model);
  tagger_ = std::make_unique<crf::Tagger>(*model_);
  return true;
}

bool CrfClassifier::Load(const std::string& path) {
  Clear();
  try {
    std::string error;
    std::unique_ptr<crf::Model> model = crf::Model::FromFile(path, error);
    return Adopt(std::move(model), error);
  } catch (const std::bad_alloc&) {
    // Making the tagger can fail after model_ is set; clearing keeps the two present or absent
    // together.
    Clear();
    throw;
  }
}

bool CrfClassifier::LoadFromStream(IInputStream& stream) {
  Clear();
  try {
    std::string error;
    std::unique_ptr<crf::Model> model = crf::Model::FromBytes(ReadRest(stream), error);
    return Adopt(std::move(model), error);
  } catch (const std::bad_alloc&) {
    Clear();
    throw;
  }
}

bool CrfClassifier::Estimate(const std::vector<std::vector<std::string>>& rows,
                             std::vector<std::string>& tags) const {
  if (!model_ || !tagger_) throw std::logic_error("CrfClassifier::estimate() CRF is not loaded");
  tags.clear();
  if (rows.empty()) return true;

  tagger_->Clear();
  std::vector<const char*> columns;
  for (const std::vector<std::string>& row : rows) {
    columns.clear();
    for (const std::string& column : row) columns.push_back(column.c_str());
    if (!tagger_->Add(columns.size(), columns.data())) {
      tagger_->Clear();
      return false;
    }
  }
  if (!tagger_->Parse()) {
    tagger_->Clear();
    return false;
  }
  // The tags are filled only after a successful parse, so a refused sequence leaves them empty.
  tags.resize(rows.size());
  for (unsigned long i = 0; i < rows.size(); ++i) tags[i] = tagger_->BestLabel(i);
  tagger_->Clear();
  return true;
}

}  // namespace dwsinger2
