#pragma once

#include "engine/foundation/dw_status_code.h"

namespace dwsinger2 {

// The status code of the exception being handled; call only inside a catch block. Stream faults are
// I/O errors, failed allocations memory errors, std::out_of_range range errors, other logic errors
// logic errors, and anything else unknown.
StatusCode StatusOfCurrentException();

}  // namespace dwsinger2
