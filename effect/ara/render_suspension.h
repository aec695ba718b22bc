#pragma once

// Keeps the audio thread out of a singer while another thread changes it.

#include <atomic>

// A change raises the suspension count and then waits until every block already rendering the singer has left;
// a block renders the singer only while the count is 0 and no freeze is rendering, else it plays silence.
// Changes nest: rendering comes back at the Resume that matches the first Suspend. The audio thread never waits
// and takes no lock.
class RenderSuspension {
 public:
  // Any thread but the audio thread, never from inside a block and never while holding a lock a block takes.
  void Suspend();
  // Lowers the count; a Resume without its Suspend is ignored.
  void Resume();
  // The freeze render's own flag, set and cleared on the engine's worker; nothing waits for it.
  void SetFreezing(bool freezing) { freezing_.store(freezing); }
  // True while a change or a freeze render is under way.
  bool IsSuspended() const { return count_.load() > 0 || freezing_.load(); }
  int GetCount() const { return count_.load(); }

  // Audio thread: one block's right to render the singer, released by the destructor.
  class ScopedBlock {
   public:
    explicit ScopedBlock(RenderSuspension& suspension) : suspension_(suspension), entered_(suspension.TryEnter()) {}
    ~ScopedBlock() {
      if (entered_) suspension_.Leave();
    }
    ScopedBlock(const ScopedBlock&) = delete;
    ScopedBlock& operator=(const ScopedBlock&) = delete;
    // False: the block must play silence.
    bool CanRender() const { return entered_; }

   private:
    RenderSuspension& suspension_;
    const bool entered_;
  };

 private:
  bool TryEnter();
  void Leave();

  std::atomic<int> count_{0};
  std::atomic<bool> freezing_{false};
  std::atomic<int> inside_{0};  // blocks between TryEnter and Leave, counting failed tries while they back out
};
