#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Joins the vectors of several streams side by side, each filling the next `width` dimensions,
// and keeps every generator at one position. Generators of width 0 are opened and closed but never
// read or sought. The generators are not owned.
template <typename T>
class ParameterConcatenator : public IRandomAccessParameter<T> {
 public:
  // Throws std::invalid_argument for null.
  void PushBackGenerator(IRandomAccessParameter<T>* generator, std::size_t width);

  // Stops at the first generator that refuses. Open, Read, Seek and GetPosition throw
  // std::logic_error without generators.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // A later generator is asked only for as many frames as every earlier one delivered; a short read
  // seeks every generator back to the common end.
  std::size_t Read(std::size_t frames, IParameters<T>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  // The first generator's with a width; 0 when every width is 0.
  std::size_t GetPosition() override;

 private:
  std::vector<IRandomAccessParameter<T>*> generators_;
  std::vector<std::size_t> widths_;  // one per generator
};

extern template class ParameterConcatenator<double>;

}  // namespace dwsinger2
