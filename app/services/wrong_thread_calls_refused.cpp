// What a call on the wrong thread does in the shipped programs (RequireMessageThread).

#include "app/services/message_thread_check.h"

bool detail::WrongThreadCallsThrow() {
#ifdef NDEBUG
  // Inside a host an exception is a crash: the call is refused and the program goes on.
  return false;
#else
  return true;
#endif
}
