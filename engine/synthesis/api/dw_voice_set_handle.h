#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dwsinger2 {

class VoiceSet;

// HMM voice files of one language that DWSinger::Initialize builds a synthesizer from.
class DWVoiceSet {
 public:
  DWVoiceSet();
  virtual ~DWVoiceSet();
  DWVoiceSet(const DWVoiceSet&) = delete;
  DWVoiceSet& operator=(const DWVoiceSet&) = delete;

  // 0, or 2 when the files do not load as one set; a failed load leaves the set empty.
  unsigned long Load(const std::vector<std::string>& paths);
  void Clear();

 private:
  friend class DWSinger;

  std::unique_ptr<VoiceSet> voices_;
};

}  // namespace dwsinger2
