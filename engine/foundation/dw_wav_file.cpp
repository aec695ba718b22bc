/*
 * Streams samples to disk behind reserved header space: Open seeks past that space, and Close
 * takes the data length from the write position, then goes back to fill in the header. Both ask
 * the header for its size, so the fmt layout must not change between them.
 */
#include "engine/foundation/dw_wav_file.h"

#include <exception>

namespace dwsinger2 {

bool WavFile::Open(const std::string& path) {
  file_.Open(path, OutputFile::TYPE_BINARY);
  if (!file_.IsValid()) return false;
  const unsigned long header_size = header_.GetHeaderSize();
  return file_.Seek(static_cast<int>(header_size), std::ios_base::beg) == header_size;
}

unsigned long WavFile::Write(const unsigned char* data, unsigned long size) { return file_.Write(data, size); }

bool WavFile::Close() {
  if (!file_.IsValid()) {
    file_.Close();
    return false;
  }
  try {
    const unsigned long header_size = header_.GetHeaderSize();
    const unsigned long position = file_.GetPosition();
    if (position < header_size) return false;
    // A position of 1044 behind a 44-byte header means 1000 data bytes.
    const unsigned long data_size = position - header_size;
    if (!header_.FitsDataSize(data_size)) return false;
    header_.SetDataSize(static_cast<unsigned int>(data_size));
    file_.Seek(0, std::ios_base::beg);
    file_ << header_;
    file_.Close();
    // Closing flushes the buffered samples; a failure there loses data.
    return file_.IsValid();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace dwsinger2
