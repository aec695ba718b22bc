/*
 * Feeds and collects bytes in short, cut-off or failing calls; a call counts itself first, then
 * may throw before it moves a byte, and otherwise transfers the smallest of the limits in force.
 */
#include "tests/support/dw_fake_streams.h"

#include <algorithm>
#include <cstring>

namespace dwtest {

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(static_cast<unsigned char>(v)));
  return bytes;
}

unsigned long ScriptedInputStream::Read(unsigned char* buffer, unsigned long size) {
  ++calls_;
  if (calls_ == throw_on_call_) throw dwsinger2::StreamException("ScriptedInputStream: scripted failure");
  const unsigned long limit = std::min<unsigned long>(bytes_.size(), end_after_);
  const unsigned long left = position_ < limit ? limit - position_ : 0;
  // With 10 bytes held, an end after 8, position 6 and at most 5 per read, a request for 4 gets 2,
  // and the next gets 0.
  const unsigned long n = std::min({size, left, max_per_read_});
  if (n != 0) std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

unsigned long ScriptedOutputStream::Write(const unsigned char* buffer, unsigned long size) {
  ++calls_;
  if (calls_ == throw_on_call_) throw dwsinger2::StreamException("ScriptedOutputStream: scripted failure");
  const unsigned long left = written_.size() < accept_total_ ? accept_total_ - written_.size() : 0;
  const unsigned long n = std::min({size, left, max_per_write_});
  written_.append(reinterpret_cast<const char*>(buffer), n);
  return n;
}

}  // namespace dwtest
