#pragma once

#include <cstddef>

#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_label_context_extractor.h"

namespace dwsinger2 {

// Whether leading and trailing silences are shortened, and which phonemes are silences: those
// whose current-phoneme field (picked by the extractor) is "sil". Off until switched on.
class SilenceRule {
 public:
  void SwitchOn(const LabelContextExtractor& extractor) {
    on_ = true;
    extractor_ = extractor;
  }
  void SwitchOff() {
    on_ = false;
    extractor_.Clear();
  }
  bool IsOn() const { return on_; }
  // True only while switched on.
  bool IsSilence(const ILabel& label, std::size_t phoneme) const {
    return on_ && extractor_.Extract(label.GetContext(phoneme)) == "sil";
  }

 private:
  bool on_ = false;
  LabelContextExtractor extractor_;
};

}  // namespace dwsinger2
