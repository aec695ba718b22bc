/*
 * Passes a synthesis's begin, blocks and end on to the wrapped notifier, dropping Begin's number
 * and reporting codes above CODE_LOGIC_ERROR as CODE_UNKNOWN_ERROR.
 */
#include "engine/synthesis/dw_notifier_adapter.h"

namespace dwsinger2 {

void NotifierAdapter::Begin(unsigned long) { notifier_->Begin(); }

unsigned long NotifierAdapter::Synthesized(const std::vector<double>& block) { return notifier_->Synthesized(block); }

void NotifierAdapter::End(const StatusCode& status) {
  const StatusCode::Code code = status.GetCode();
  notifier_->End(code <= StatusCode::CODE_LOGIC_ERROR ? code : StatusCode::CODE_UNKNOWN_ERROR);
}

}  // namespace dwsinger2
