/*
 * Relays synthesis events to the application's notifier, whose returned sample count goes back to
 * the caller unchanged.
 */
#include "engine/synthesis/api/dw_notifier_adapter.h"

namespace dwsinger2 {

void NotifierAdapter::Begin(unsigned long) { notifier_->Begin(); }

unsigned long NotifierAdapter::Synthesized(const std::vector<double>& block) { return notifier_->Synthesized(block); }

void NotifierAdapter::End(const StatusCode& status) { notifier_->End(status.ToNumber()); }

}  // namespace dwsinger2
