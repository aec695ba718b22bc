#pragma once

#include <initializer_list>
#include <string>

#include "engine/foundation/dw_stream.h"

namespace dwtest {

// Bytes from a list of small integers: Bytes({0xFE, 0xFF}).
std::string Bytes(std::initializer_list<int> values);

// Reads from a fixed byte string with scripted misbehaviour, to prove that readers
// loop over short reads and report a stream that ends or fails.
class ScriptedInputStream : public dwsinger2::IInputStream {
 public:
  explicit ScriptedInputStream(std::string bytes) : bytes_(std::move(bytes)) {}

  // Delivers at most n bytes per call.
  ScriptedInputStream& MaxPerRead(unsigned long n) { max_per_read_ = n; return *this; }
  // Reports the end after k bytes even when more are held.
  ScriptedInputStream& EndAfter(unsigned long k) { end_after_ = k; return *this; }
  // Throws a StreamException on the n-th call (counted from 1).
  ScriptedInputStream& ThrowOnCall(unsigned long n) { throw_on_call_ = n; return *this; }

  unsigned long Read(unsigned char* buffer, unsigned long size) override;

  unsigned long Calls() const { return calls_; }
  unsigned long Consumed() const { return position_; }

 private:
  std::string bytes_;
  unsigned long position_ = 0;
  unsigned long calls_ = 0;
  unsigned long max_per_read_ = static_cast<unsigned long>(-1);
  unsigned long end_after_ = static_cast<unsigned long>(-1);
  unsigned long throw_on_call_ = 0;
};

// Collects written bytes with scripted misbehaviour.
class ScriptedOutputStream : public dwsinger2::IOutputStream {
 public:
  // Accepts at most n bytes per call.
  ScriptedOutputStream& MaxPerWrite(unsigned long n) { max_per_write_ = n; return *this; }
  // Accepts k bytes in all, then nothing.
  ScriptedOutputStream& AcceptTotal(unsigned long k) { accept_total_ = k; return *this; }
  // Throws a StreamException on the n-th call (counted from 1).
  ScriptedOutputStream& ThrowOnCall(unsigned long n) { throw_on_call_ = n; return *this; }

  unsigned long Write(const unsigned char* buffer, unsigned long size) override;

  const std::string& Written() const { return written_; }
  unsigned long Calls() const { return calls_; }

 private:
  std::string written_;
  unsigned long calls_ = 0;
  unsigned long max_per_write_ = static_cast<unsigned long>(-1);
  unsigned long accept_total_ = static_cast<unsigned long>(-1);
  unsigned long throw_on_call_ = 0;
};

}  // namespace dwtest
