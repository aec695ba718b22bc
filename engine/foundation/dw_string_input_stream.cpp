/*
 * Copies text out from one cursor that reading and seeking share: a read advances it by the bytes
 * delivered, a seek replaces it.
 */
#include "engine/foundation/dw_string_input_stream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/foundation/dw_seek_internal.h"

namespace dwsinger2 {

unsigned long ConverterFromStringToInputStream::Read(unsigned char* buffer, unsigned long size) {
  // A seek may have left the cursor past the end; returning here keeps the unsigned subtraction
  // below from wrapping to a huge count.
  if (position_ >= text_.size()) return 0;
  const unsigned long n = std::min<unsigned long>(size, text_.size() - position_);
  std::memcpy(buffer, text_.data() + position_, n);
  position_ += n;
  return n;
}

unsigned long ConverterFromStringToInputStream::Seek(int offset, std::ios_base::seekdir base) {
  unsigned long from = 0;
  if (base == std::ios_base::cur) {
    from = position_;
  } else if (base == std::ios_base::end) {
    from = text_.size();
  } else if (base != std::ios_base::beg) {
    throw std::invalid_argument("ConvertFromStringToInputStream::Seek() Unknown base.");
  }
  if (!detail::OffsetPosition(from, offset, position_))
    throw std::invalid_argument("ConvertFromStringToInputStream::Seek() Target offset is smaller than zero.");
  return position_;
}

}  // namespace dwsinger2
