#pragma once

#include "engine/synthesis/api/dw_notifier.h"
#include "engine/synthesis/api/dw_notifier_adapter.h"
#include "engine/synthesis/dw_exclusive_synthesizer.h"

namespace dwsinger2 {

// The request record behind a DWSynthCondition, as the session reads it.
class DWSynthConditionImpl {
 public:
  ExclusiveSynthesizer::Condition<IDWNotifier, NotifierAdapter> condition_;
};

}  // namespace dwsinger2
