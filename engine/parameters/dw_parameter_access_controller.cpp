/*
 * Hands the read on through a window over the caller's frames, so the upstream writes its values
 * in place.
 */
#include "engine/parameters/dw_parameter_access_controller.h"

#include "engine/parameters/dw_parameter_accessor.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

template <typename T>
std::size_t ParameterAccessController<T>::Read(std::size_t frames, IParameters<T>& out) {
  const std::size_t length = out.GetParameterVectorLength();
  // Equality is refused too: length 3 with begin_ 3 leaves no values, while length 4 gives a
  // window 1 wide.
  if (length <= begin_) throw SynthesizerException("Vector length is smaller than begin index.");
  ParameterAccessor<T> window(out, 0, begin_, length - begin_);
  return upstream_->Read(frames, window);
}

template class ParameterAccessController<double>;

}  // namespace dwsinger2
