// What a call on the wrong thread does in the test suites (RequireMessageThread): it fails the test loudly.

#include "app/services/message_thread_check.h"

bool detail::WrongThreadCallsThrow() { return true; }
