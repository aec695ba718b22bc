#include "engine/foundation/dw_file_stream.h"

#include <atomic>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {

namespace {

constexpr std::streamoff NO_POSITION = -1;

// Moves a file through its buffer directly, so that the end of the file reached by a read does not
// stop the seek; a target the file cannot reach sets the fail bit and throws.
void SeekFile(std::ios& file, std::ios_base::openmode which, unsigned long origin, int offset,
              std::ios_base::seekdir base, const char* fail_message) {
  // A read that ran into the end of the file sets the fail bit with the end-of-file bit; such a file is
  // whole and can be read again from anywhere. Any other failure stays.
  if (file.bad() || (file.fail() && !file.eof())) throw StreamException(fail_message);
  file.clear();
  const std::streamoff target = base == std::ios_base::beg ? static_cast<std::streamoff>(origin) + offset : offset;
  const std::streamoff reached = file.rdbuf()->pubseekoff(target, base, which);
  if (reached == NO_POSITION) {
    file.setstate(std::ios_base::failbit);
    throw StreamException(fail_message);
  }
}

unsigned long FilePosition(std::ios& file, std::ios_base::openmode which, unsigned long origin,
                           const char* range_message) {
  const std::streamoff position =
      file.fail() ? NO_POSITION : std::streamoff(file.rdbuf()->pubseekoff(0, std::ios_base::cur, which));
  const unsigned long absolute = static_cast<unsigned long>(position);
  if (absolute < origin) throw std::range_error(range_message);
  return absolute - origin;
}

std::ios_base::openmode OpenMode(unsigned int mode, std::ios_base::openmode direction) {
  return static_cast<std::ios_base::openmode>(mode) | direction;
}

}  // namespace

InputRandomAccessFileWrapper::InputRandomAccessFileWrapper(std::ifstream& file)
    : InputStreamWrapper(file), file_(file) {
  if (file_.is_open()) origin_ = Seek(0, std::ios_base::cur);
}

unsigned long InputRandomAccessFileWrapper::Seek(int offset, std::ios_base::seekdir base) {
  SeekFile(file_, std::ios_base::in, origin_, offset, base, "InputRandomAccessFileWrapper::seek() stream is fail");
  return GetPosition();
}

unsigned long InputRandomAccessFileWrapper::GetPosition() {
  return FilePosition(file_, std::ios_base::in, origin_,
                      "InputRandomAccessFileWrapper::GetPosition. Invalid position.");
}

OutputRandomAccessFileWrapper::OutputRandomAccessFileWrapper(std::ofstream& file)
    : OutputStreamWrapper(file), file_(file) {
  if (file_.is_open()) origin_ = Seek(0, std::ios_base::cur);
}

unsigned long OutputRandomAccessFileWrapper::Seek(int offset, std::ios_base::seekdir base) {
  SeekFile(file_, std::ios_base::out, origin_, offset, base, "OutputRandomAccessFileWrapper::seek() stream is fail");
  return GetPosition();
}

unsigned long OutputRandomAccessFileWrapper::GetPosition() {
  return FilePosition(file_, std::ios_base::out, origin_,
                      "OutputRandomAccessFileWrapper::GetPosition. Invalid position.");
}

InputFile::InputFile(const std::string& path, unsigned int mode)
    : file_(PassOrConvertFromUtf8ToWide(path), OpenMode(mode, std::ios_base::in)), wrapper_(file_) {}

void InputFile::Open(const std::string& path, unsigned int mode) {
  file_.open(PassOrConvertFromUtf8ToWide(path), OpenMode(mode, std::ios_base::in));
}

bool InputFile::ReadLine(std::string& line) {
  if (!file_.good()) return false;
  std::getline(file_, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

unsigned long InputFile::GetSize() {
  const char* fail_message = "InputStreamWrapper::GetSize() stream is fail";
  if (file_.fail()) throw StreamException(fail_message);
  std::streambuf& buffer = *file_.rdbuf();
  const std::streamoff position = buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  const std::streamoff size = buffer.pubseekoff(0, std::ios_base::end, std::ios_base::in);
  file_.clear();
  if (position == NO_POSITION || size == NO_POSITION || buffer.pubseekpos(position, std::ios_base::in) == NO_POSITION) {
    file_.setstate(std::ios_base::failbit);
    throw StreamException(fail_message);
  }
  return static_cast<unsigned long>(size);
}

OutputFile::OutputFile() : wrapper_(file_) {}

OutputFile::OutputFile(const std::string& path, unsigned int mode)
    : file_(PassOrConvertFromUtf8ToWide(path), OpenMode(mode, std::ios_base::out)), wrapper_(file_) {}

void OutputFile::Open(const std::string& path, unsigned int mode) {
  file_.open(PassOrConvertFromUtf8ToWide(path), OpenMode(mode, std::ios_base::out));
}

bool CopyFile(const std::string& from, const std::string& to) {
  MemoryStream content;
  {
    InputFile input(from, InputFile::TYPE_BINARY);
    if (!input.IsValid()) return false;
    input >> content;
  }
  // The source is read completely before the target is replaced, so a copy onto itself keeps it.
  return WriteFileReplacing(to, OutputFile::TYPE_BINARY, [&content](IOutputStream& output) { output << content; });
}

bool WriteFileReplacing(const std::string& path, unsigned int mode, const std::function<void(IOutputStream&)>& write) {
  const std::filesystem::path target(PassOrConvertFromUtf8ToWide(path));
  std::error_code error;
  // Only a regular file is replaced: a folder or a device at the path stays what it is.
  if (std::filesystem::exists(target, error) && !std::filesystem::is_regular_file(target, error)) return false;
  // A name of its own, so that two writes of one file never share a temporary.
  static std::atomic<unsigned long> serial{0};
  const std::string temporary =
      path + "." + std::to_string(std::random_device{}()) + "-" + std::to_string(++serial) + ".part";
  const std::filesystem::path written_path(PassOrConvertFromUtf8ToWide(temporary));
  bool whole = false;
  {
    OutputFile file(temporary, mode);
    if (!file.IsValid()) return false;
    try {
      write(file);
      // Moving to the end sends the buffered bytes to the file; the end is every byte written.
      const unsigned long size = file.Seek(0, std::ios_base::end);
      file.Close();
      whole = file.IsValid() && std::filesystem::file_size(written_path, error) == size && !error;
    } catch (const StreamException&) {
      whole = false;
    } catch (...) {
      file.Close();
      std::filesystem::remove(written_path, error);
      throw;
    }
  }
  if (whole) std::filesystem::rename(written_path, target, error);
  if (!whole || error) {
    std::filesystem::remove(written_path, error);
    return false;
  }
  return true;
}

}  // namespace dwsinger2
