#pragma once

#include "engine/synthesis/dw_exclusive_synthesizer.h"
#include "engine/synthesis/dw_notifier.h"
#include "engine/synthesis/dw_notifier_adapter.h"

namespace dwsinger2 {

// The request record behind a DWSynthCondition, as the session reads it.
class DWSynthConditionImpl {
 public:
  ExclusiveSynthesizer::Condition<IDWNotifier, NotifierAdapter> condition_;
};

}  // namespace dwsinger2
