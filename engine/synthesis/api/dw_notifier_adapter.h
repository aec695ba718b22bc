#pragma once

#include "engine/synthesis/api/dw_notifier.h"
#include "engine/synthesis/dw_synthesis_notifier.h"

namespace dwsinger2 {

// Passes a synthesis on to an application's notifier, which it does not own.
class NotifierAdapter : public ISynthesisNotifier {
 public:
  explicit NotifierAdapter(IDWNotifier* notifier) : notifier_(notifier) {}

  // The rate is not passed on.
  void Begin(unsigned long sampling_frequency) override;
  unsigned long Synthesized(const std::vector<double>& block) override;
  // A status outside the known codes reaches the application as CODE_UNKNOWN_ERROR.
  void End(const StatusCode& status) override;

 private:
  IDWNotifier* notifier_;
};

}  // namespace dwsinger2
