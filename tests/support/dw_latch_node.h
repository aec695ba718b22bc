#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "engine/parameters/dw_parameter.h"

namespace dwtest {

// Wraps a node so that a test can hold a reader inside Read: each Read signals its entry and then
// blocks until the test releases the latch; after Release reads pass straight through. It also
// counts the reads that have finished, so a test can wait for background reads.
class LatchNode : public dwsinger2::IRandomAccessParameter<double> {
 public:
  explicit LatchNode(dwsinger2::IRandomAccessParameter<double>& inner) : inner_(inner) {}

  // Blocks until a Read has entered.
  void WaitUntilEntered();
  // Lets every waiting and later Read through.
  void Release();
  // Makes later reads block again.
  void Rearm();
  // Blocks until `count` reads have returned or thrown since construction.
  void WaitForFinishedReads(std::size_t count);
  std::size_t FinishedReads();

  bool Open(const dwsinger2::ILabelWithTime& label) override { return inner_.Open(label); }
  void Close() override { inner_.Close(); }
  std::size_t Read(std::size_t frames, dwsinger2::IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return inner_.Seek(offset, direction); }
  std::size_t GetPosition() override { return inner_.GetPosition(); }

 private:
  dwsinger2::IRandomAccessParameter<double>& inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;   // guarded by mutex_
  bool released_ = false;  // guarded by mutex_
  std::size_t finished_ = 0;  // guarded by mutex_
};

}  // namespace dwtest
