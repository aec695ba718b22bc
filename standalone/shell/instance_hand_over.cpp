/*
 * Lets a second start find the user's running instance and pass it a command line over a Unix
 * domain socket, with a file lock deciding which start may become that instance. The sender
 * connects, writes the bytes and closes; the close marks the end of the line, as neither a length
 * nor a terminator is sent. On the other side a thread accepts one connection at a time, reads it
 * and posts the text to the message thread. The program's entry tries to send first and takes the
 * lock next, and the listener starts only under that lock.
 */
#include "standalone/shell/instance_hand_over.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/services/config.h"
#include "app/document/host_tags.h"

namespace {

// The socket address of `socket`; false when the path does not fit.
bool MakeAddress(const juce::File& socket, sockaddr_un& address) {
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  const juce::String path = socket.getFullPathName();
  const size_t length = std::strlen(path.toRawUTF8());
  // The path must leave room for a terminating zero, which the memset above has already put there.
  if (length == 0 || length >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.toRawUTF8(), length);
  return true;
}

// lstat looks at the entry itself, so a symbolic link to a socket does not count as one and is
// never unlinked.
bool IsSocketFile(const juce::File& file) {
  struct stat status {};
  return ::lstat(file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

// Sender, listener and lock all derive their path from here, so two starts meet only if they see
// the same XDG_RUNTIME_DIR. An unset or relative value falls back to the configuration folder.
juce::File HandOverSocketFile() {
  const juce::String runtime = juce::SystemStats::getEnvironmentVariable("XDG_RUNTIME_DIR", {});
  const juce::File folder = juce::File::isAbsolutePath(runtime) ? juce::File(runtime) : DEFAULT_CONFIG_FILE_DIR();
  return folder.getChildFile(juce::String(HOST_APPLICATION_NAME) + ".socket");
}

juce::File InstanceLockFile() { return HandOverSocketFile().withFileExtension("lock"); }

InstanceLock::InstanceLock(const juce::File& file) {
  file.getParentDirectory().createDirectory();
  const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // LOCK_NB makes a second start fail at once instead of waiting. The lock lives as long as the
  // descriptor, which the system closes even after a crash, so a lock file left behind blocks
  // nobody.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

juce::String JoinCommandLine(int argc, const char* const* argv) {
  juce::StringArray arguments;
  for (int i = 1; i < argc; ++i) {
    juce::String argument = juce::String::fromUTF8(argv[i]);
    // The quotes let ExtractFilePath find the argument whole again: my song.x and b become "my
    // song.x" b.
    if (argument.containsChar(' ') && !argument.isQuotedString()) argument = argument.quoted('"');
    arguments.add(argument);
  }
  return arguments.joinIntoString(" ");
}

// True means that the connection was made and all bytes were accepted, not that the project was
// opened. With an empty command line the connection alone is enough.
bool SendToRunningInstance(const juce::File& socket, const juce::String& commandLine) {
  sockaddr_un address;
  if (!MakeAddress(socket, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  const char* data = commandLine.toRawUTF8();
  size_t left = std::strlen(data);
  while (sent && left > 0) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished receiver
    // into an error instead of a SIGPIPE that would end this process.
    const ssize_t written = ::send(fd, data, left, MSG_NOSIGNAL);
    if (written <= 0) {
      sent = false;
      break;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  ::close(fd);
  return sent;
}

juce::String HandOverNotice(const juce::String& commandLine) {
  const juce::String name(HOST_APPLICATION_NAME);
  if (commandLine.isEmpty()) return name + " is already running for this user; no second window was opened.\n";
  return name + " is already running for this user; " + commandLine + " was handed over to it.\n";
}

juce::String GiveUpNotice(const juce::String& commandLine) {
  const juce::String name(HOST_APPLICATION_NAME);
  const juce::String opened = commandLine.isEmpty() ? juce::String() : " " + commandLine + " was not opened.";
  return name + " is starting for this user elsewhere and does not answer yet; this start gives up." + opened +
         "\n";
}

HandOverListener::HandOverListener(const juce::File& socket, std::function<void(const juce::String&)> received)
    : juce::Thread("HandOverListener"), socket_(socket), receiver_(std::make_shared<Receiver>()) {
  receiver_->callback = std::move(received);
  sockaddr_un address;
  if (!MakeAddress(socket_, address)) return;
  // bind fails on an existing path, so a socket left by an earlier run is removed first. This
  // relies on the caller holding the instance lock; otherwise it could take the path from a live
  // listener. Anything but a socket is left alone, and there is then no listening.
  if (socket_.exists()) {
    if (!IsSocketFile(socket_)) return;
    ::unlink(socket_.getFullPathName().toRawUTF8());
  }
  socket_.getParentDirectory().createDirectory();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // Nobody can connect before listen(), so the file is narrowed to its owner before anyone reaches it.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, 4) != 0 || ::pipe2(wake_pipe_, O_CLOEXEC) != 0) {
    ::close(fd);
    return;
  }
  // Set only once every step has succeeded; the destructor takes a negative value to mean that
  // there is no thread, pipe or socket file to clean up.
  listen_fd_ = fd;
  startThread();
}

HandOverListener::~HandOverListener() {
  // Must run on the message thread, where the posted calls read the callback: calls still queued
  // then find it empty and do nothing.
  receiver_->callback = nullptr;
  if (listen_fd_ < 0) return;
  const char stop = 0;
  [[maybe_unused]] const ssize_t ignored = ::write(wake_pipe_[1], &stop, 1);
  // Waits without limit; the byte in the pipe has woken poll. The descriptors are closed only
  // after the thread has ended, as it still uses them until then.
  stopThread(-1);
  ::close(listen_fd_);
  ::close(wake_pipe_[0]);
  ::close(wake_pipe_[1]);
  if (IsSocketFile(socket_)) ::unlink(socket_.getFullPathName().toRawUTF8());
}

void HandOverListener::run() {
  while (!threadShouldExit()) {
    pollfd waits[2] = {{listen_fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) continue;
    // Looked at before the socket, so a stop wins over waiting connections.
    if (waits[1].revents != 0) return;
    if ((waits[0].revents & POLLIN) == 0) continue;
    const int connection = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    const juce::String commandLine = ReadCommandLine(connection);
    ::close(connection);
    // A start without arguments only checks that someone is listening.
    if (commandLine.isEmpty()) continue;
    // The posted call shares the Receiver and does not touch `this`, so it may run after the
    // listener is gone.
    std::shared_ptr<Receiver> receiver = receiver_;
    juce::MessageManager::callAsync([receiver, commandLine] {
      if (receiver->callback) receiver->callback(commandLine);
    });
  }
}

juce::String HandOverListener::ReadCommandLine(int connection) const {
  ucred peer {};
  socklen_t size = sizeof(peer);
  // Only a peer running as the same user is heard.
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) return {};
  // A sender that stops writing without closing is given up after a second.
  const timeval timeout{1, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  std::vector<char> bytes;
  char chunk[4096];
  while (bytes.size() < static_cast<size_t>(MAX_COMMAND_LINE_BYTES)) {
    const ssize_t count = ::recv(connection, chunk, sizeof(chunk), 0);
    if (count <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  // The last chunk can run past the limit by up to 4095 bytes, so the excess is cut here.
  bytes.resize(std::min(bytes.size(), static_cast<size_t>(MAX_COMMAND_LINE_BYTES)));
  return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}
