#pragma once

// Hands a later start's command line to the running program. The running program listens on a Unix-domain
// socket that only its user can open; a later start writes its command line there and ends.

#include <atomic>
#include <functional>
#include <memory>

#include <juce_events/juce_events.h>

// "Arvelle.socket" in $XDG_RUNTIME_DIR when that names an absolute folder, else in the settings folder.
juce::File HandOverSocketFile();
// "Arvelle.lock" beside the socket: the user's own one-instance lock.
juce::File InstanceLockFile();

// The one-instance lock of this user: held by at most one process at a time, and given up when the holder
// ends, however it ends.
class InstanceLock {
 public:
  // Tries once to take the lock at `file`, creating the file (and its folder) when missing.
  explicit InstanceLock(const juce::File& file);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  bool IsHeld() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The process arguments after the program's name as one command line: joined by spaces, an argument holding a
// space put in double quotes (as the running program's start-up receives them).
juce::String JoinCommandLine(int argc, const char* const* argv);

// Writes `commandLine` to the program listening at `socket`; false when none listens there.
bool SendToRunningInstance(const juce::File& socket, const juce::String& commandLine);

// The line a start prints when it handed `commandLine` over to the running program, and the one when another
// start holds the instance lock without listening, so that the start gives up.
juce::String HandOverNotice(const juce::String& commandLine);
juce::String GiveUpNotice(const juce::String& commandLine);

class HandOverListener : private juce::Thread {
 public:
  // Command lines longer than this are cut.
  static constexpr int MAX_COMMAND_LINE_BYTES = 64 * 1024;

  // Listens at `socket`, replacing a socket file left by a program that ended without removing it (any other
  // kind of file stays, and nothing listens). Each command line received from a process of the same user
  // reaches `received` on the message thread.
  HandOverListener(const juce::File& socket, std::function<void(const juce::String&)> received);
  // Stops listening and removes the socket file.
  ~HandOverListener() override;
  HandOverListener(const HandOverListener&) = delete;
  HandOverListener& operator=(const HandOverListener&) = delete;

  bool IsListening() const { return listen_fd_ >= 0; }

 private:
  // Delivers on the message thread while the listener lives; emptied by the listener's destructor.
  struct Receiver {
    std::function<void(const juce::String&)> callback;
  };

  void run() override;
  // Reads one command line from an accepted connection; empty for another user's process.
  juce::String ReadCommandLine(int connection) const;

  const juce::File socket_;
  std::shared_ptr<Receiver> receiver_;
  int listen_fd_ = -1;
  int wake_pipe_[2] = {-1, -1};  // written once to end run()
};
