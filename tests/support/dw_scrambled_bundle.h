#pragma once

#include <string>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream.h"

namespace dwtest {

// Builds a dictionary bundle field by field in the engine's binary encoding, then scrambles it
// through StreamBlockEncryptor, so that tests can make bundles both sound and broken:
//   ScrambledBundle().Add<unsigned short>(1).Add<unsigned short>(0).Add(configuration).Scrambled()
class ScrambledBundle {
 public:
  template <dwsinger2::StreamScalar T>
  ScrambledBundle& Add(T value) {
    plain_ << value;
    return *this;
  }
  // A record in its stream form, such as a Configuration.
  ScrambledBundle& Add(const dwsinger2::IStreamWritable& record);
  // Raw bytes without a count.
  ScrambledBundle& AddBytes(const std::string& bytes);

  // The plain fields so far, as a scrambled block stream.
  std::string Scrambled() const;
  // The plain fields without the last `count` bytes, scrambled: a bundle cut short.
  std::string ScrambledWithout(unsigned long count) const;

 private:
  dwsinger2::MemoryStream plain_;
};

}  // namespace dwtest
