#pragma once

#include <string>

#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_wav_header.h"

namespace dwsinger2 {

// Writes a WAV file of unknown length in one pass: Open leaves room for the header, the sample bytes
// are written as they come, and Close writes the final header in front of them.
class WavFile : public IOutputStream {
 public:
  // The header to be written; set the rate, the sample width and the format before Open.
  WavHeader& GetHeader() { return header_; }

  // Creates or truncates the file and places the write position behind the header space.
  bool Open(const std::string& path);
  // Passes the sample bytes to the file.
  unsigned long Write(const unsigned char* data, unsigned long size) override;
  // Writes the final header and closes the file. False, leaving the header unwritten, when the file
  // failed, when the data is too large for a WAV file's 32-bit sizes, or when writing the header failed.
  bool Close();

 private:
  WavHeader header_;
  OutputFile file_;
};

}  // namespace dwsinger2
