#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dwsinger2 {

class VoiceSet;
namespace detail {
struct SharedVoiceInternals;
}  // namespace detail

// HMM voice files of one language that DWSinger::Initialize builds a synthesizer from. Sets loaded from the same
// files (the same paths and content) share one read-only set, loaded once per process and freed with the last
// set that holds it.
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
  friend struct detail::SharedVoiceInternals;

  std::shared_ptr<const VoiceSet> voices_;  // never null: an empty set when none is loaded
};

}  // namespace dwsinger2
