#include "engine/foundation/dw_status_code.h"

namespace dwsinger2 {

const char* StatusCode::Str() const {
  switch (code_) {
    case CODE_SUCCESS: return "Success";
    case CODE_UNKNOWN_ERROR: return "Unknown error";
    case CODE_IO_ERROR: return "I/O error";
    case CODE_MEMORY_ALLOCATION_ERROR: return "Memory allocation error";
    case CODE_OUT_OF_RANGE_ERROR: return "Out of range error";
    case CODE_INVALID_INPUT_ERROR: return "Invalid input error";
    case CODE_LOGIC_ERROR: return "Logic error";
  }
  return "Unknown error";
}

}  // namespace dwsinger2
