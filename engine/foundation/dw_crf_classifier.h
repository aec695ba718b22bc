#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/crf/dw_crf_model.h"
#include "engine/foundation/crf/dw_crf_tagger.h"
#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Labels a sequence with a conditional-random-field model: each row of feature columns gets one tag.
class CrfClassifier {
 public:
  CrfClassifier() = default;
  CrfClassifier(const CrfClassifier&) = delete;
  CrfClassifier& operator=(const CrfClassifier&) = delete;
  virtual ~CrfClassifier() { Clear(); }

  void Clear();
  // Loads a binary model file; true when a tagger was made.
  bool Load(const std::string& path);
  // Loads the binary model that fills the stream from its current position to its end.
  bool LoadFromStream(IInputStream& stream);
  // One tag per row; false when a row is refused or the sequence cannot be decoded.
  bool Estimate(const std::vector<std::vector<std::string>>& rows, std::vector<std::string>& tags) const;

  // A model is loaded and Estimate can tag.
  bool IsLoaded() const { return model_ != nullptr && tagger_ != nullptr; }

  // Why the last load failed, at most 255 characters.
  const std::string& GetLastError() const { return last_error_; }

 private:
  // Keeps the model when it came and makes its tagger; a failed model leaves its reason in last_error_.
  bool Adopt(std::unique_ptr<crf::Model> model, const std::string& error);

  std::unique_ptr<crf::Model> model_;
  std::unique_ptr<crf::Tagger> tagger_;
  std::string last_error_;
};

}  // namespace dwsinger2
