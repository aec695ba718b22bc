#pragma once

#include <fstream>
#include <functional>
#include <ios>
#include <string>

#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_stream_wrapper.h"

namespace dwsinger2 {

// A seekable engine input stream over a standard input file (not owned). Positions count from
// the file position at construction (0 when the file was not open yet).
class InputRandomAccessFileWrapper : public InputStreamWrapper, public IInputStreamRandomAccessor {
 public:
  explicit InputRandomAccessFileWrapper(std::ifstream& file);

  // Throws StreamException on a failed file or a target the file cannot reach, and
  // std::range_error when the file ends up before the origin.
  unsigned long Seek(int offset, std::ios_base::seekdir base) override;
  // A position before the origin throws std::range_error; a failed file reports the largest
  // position minus the origin.
  unsigned long GetPosition() override;

 private:
  std::ifstream& file_;
  unsigned long origin_ = 0;
};

// A seekable engine output stream over a standard output file (not owned).
class OutputRandomAccessFileWrapper : public OutputStreamWrapper, public IOutputStreamRandomAccessor {
 public:
  explicit OutputRandomAccessFileWrapper(std::ofstream& file);

  unsigned long Seek(int offset, std::ios_base::seekdir base) override;
  unsigned long GetPosition() override;

 private:
  std::ofstream& file_;
  unsigned long origin_ = 0;
};

// A file opened for reading by UTF-8 path. A file that cannot be opened raises no exception:
// the owner tests IsValid before use, and Read and Seek on it throw StreamException.
class InputFile : public IInputRandomAccessStream {
 public:
  static constexpr unsigned int TYPE_NONE = std::ios_base::in;
  static constexpr unsigned int TYPE_BINARY = std::ios_base::in | std::ios_base::binary;

  // Opens with `mode` plus `in`.
  InputFile(const std::string& path, unsigned int mode);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens a file object that is not open; success clears the state, failure sets the fail bit.
  void Open(const std::string& path, unsigned int mode);
  void Close() { file_.close(); }
  // Neither the fail bit nor the bad bit is set.
  bool IsValid() const { return !file_.fail(); }

  // One line without its line feed and without one trailing carriage return. False, with `line`
  // untouched, once the file has reached its end or failed; a final line feed is followed by
  // one empty line.
  bool ReadLine(std::string& line);
  // The size of the whole file; the read position stays where it was.
  unsigned long GetSize();

  unsigned long Read(unsigned char* buffer, unsigned long size) override { return wrapper_.Read(buffer, size); }
  unsigned long GetPosition() override { return wrapper_.GetPosition(); }
  unsigned long Seek(int offset, std::ios_base::seekdir base) override { return wrapper_.Seek(offset, base); }

 private:
  std::ifstream file_;
  InputRandomAccessFileWrapper wrapper_;
};

// A file opened for writing by UTF-8 path, created or truncated. A failed open raises no
// exception: the owner tests IsValid, and Write and Seek on it throw StreamException.
class OutputFile : public IOutputRandomAccessStream {
 public:
  static constexpr unsigned int TYPE_NONE = std::ios_base::out;
  static constexpr unsigned int TYPE_BINARY = std::ios_base::out | std::ios_base::binary;

  // Nothing open; see Open.
  OutputFile();
  // Opens with `mode` plus `out`.
  OutputFile(const std::string& path, unsigned int mode);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Open(const std::string& path, unsigned int mode);
  // Flushes and closes; a failure (for example a full disk) sets the fail bit.
  void Close() { file_.close(); }
  bool IsValid() const { return wrapper_.IsValid(); }

  unsigned long Write(const unsigned char* buffer, unsigned long size) override { return wrapper_.Write(buffer, size); }
  unsigned long GetPosition() override { return wrapper_.GetPosition(); }
  unsigned long Seek(int offset, std::ios_base::seekdir base) override { return wrapper_.Seek(offset, base); }

 private:
  std::ofstream file_;
  OutputRandomAccessFileWrapper wrapper_;
};

// Copies a file through memory. False when the source cannot be read or the target cannot be
// written; a target that is the source itself keeps its content. The target is written whole or
// left as it was (see WriteFileReplacing).
bool CopyFile(const std::string& from, const std::string& to);

// Makes what `write` writes the whole content of the file at `path` (opened with `mode`, a TYPE_ of
// OutputFile): the bytes go to a temporary file beside it, which replaces the file only when `write`
// returned and every byte it wrote reached the disk. False, with the file untouched and no temporary
// left, when the temporary cannot be made, `write` throws StreamException, the disk takes less than
// was written, or something other than a regular file (a folder, a device) is at `path`. Any other
// exception from `write` travels on, after the temporary is removed.
bool WriteFileReplacing(const std::string& path, unsigned int mode, const std::function<void(IOutputStream&)>& write);

}  // namespace dwsinger2
