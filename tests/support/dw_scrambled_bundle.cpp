/*
 * Collects plain fields in one memory stream and encrypts them into a fresh stream on each
 * request, so one builder can give both whole and shortened bundles.
 */
#include "tests/support/dw_scrambled_bundle.h"

#include <algorithm>

#include "engine/foundation/dw_stream_block_encryptor.h"

namespace dwtest {

ScrambledBundle& ScrambledBundle::Add(const dwsinger2::IStreamWritable& record) {
  plain_ << record;
  return *this;
}

ScrambledBundle& ScrambledBundle::AddBytes(const std::string& bytes) {
  plain_ << dwsinger2::ByteArrayWriter(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return *this;
}

std::string ScrambledBundle::Scrambled() const { return ScrambledWithout(0); }

std::string ScrambledBundle::ScrambledWithout(unsigned long count) const {
  const std::vector<unsigned char>& plain = plain_.GetBuffer();
  // Capped so that the unsigned subtraction can't wrap: cutting 12 bytes from 10 leaves 0.
  const unsigned long size = plain.size() - std::min<unsigned long>(count, plain.size());
  dwsinger2::MemoryStream scrambled;
  {
    // The inner scope destroys the encryptor before the buffer is read, so anything written on
    // destruction is included.
    dwsinger2::StreamBlockEncryptor encryptor(scrambled);
    encryptor << dwsinger2::ByteArrayWriter(plain.data(), size);
  }
  const std::vector<unsigned char>& bytes = scrambled.GetBuffer();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace dwtest
