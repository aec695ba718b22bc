/*
 * Rethrows the exception in flight and lets the first matching handler choose its status code.
 */
#include "engine/foundation/dw_exception_status.h"

#include <new>
#include <stdexcept>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

StatusCode StatusOfCurrentException() {
  try {
    throw;
  } catch (const StreamException&) {
    return StatusCode::CODE_IO_ERROR;
  } catch (const std::bad_alloc&) {
    // std::out_of_range derives from std::logic_error, so its handler has to stay ahead of that
    // one.
    return StatusCode::CODE_MEMORY_ALLOCATION_ERROR;
  } catch (const std::out_of_range&) {
    return StatusCode::CODE_OUT_OF_RANGE_ERROR;
  } catch (const std::logic_error&) {
    return StatusCode::CODE_LOGIC_ERROR;
  } catch (...) {
    return StatusCode::CODE_UNKNOWN_ERROR;
  }
}

}  // namespace dwsinger2
