#pragma once

#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// The RIFF/WAVE header of a PCM or float WAV file: "RIFF", "WAVE", the fmt chunk and the data chunk
// header. The setters keep the derived fields (block align, bytes per second, RIFF size) in step.
class WavHeader : public IStreamable {
 public:
  // Integer PCM and IEEE float format codes.
  static constexpr unsigned short FORMAT_PCM = 1;
  static constexpr unsigned short FORMAT_IEEE_FLOAT = 3;

  // Mono 16-bit integer PCM without data; the sampling rate is still to be set.
  WavHeader() = default;

  // Reads a header up to the first sample byte: chunks other than fmt are skipped, the derived fields
  // are kept as stored. Bad magic or a malformed fmt chunk throws StreamException.
  IInputStream& FromStream(IInputStream& stream) override;
  // Writes the header; an fmt extension other than the empty 18-byte form throws StreamException.
  IOutputStream& ToStream(IOutputStream& stream) const override;

  // Bytes before the first sample: 44, or 46 plus the extension length with an fmt extension.
  unsigned long GetHeaderSize() const;
  // Whether a data chunk of `size` bytes keeps the RIFF size within 32 bits.
  bool FitsDataSize(unsigned long size) const;

  void SetChannel(unsigned short channels);
  void SetSamplingRate(unsigned int rate);
  void SetBitPerSample(unsigned short bits);
  void SetDataSize(unsigned int size);
  void SetFormat(unsigned short code) { format_ = code; }

  unsigned int GetRiffSize() const { return riff_size_; }
  unsigned int GetFmtSize() const { return fmt_size_; }
  unsigned short GetFormat() const { return format_; }
  unsigned short GetChannel() const { return channels_; }
  unsigned int GetSamplingRate() const { return sampling_rate_; }
  unsigned int GetBytesPerSecond() const { return bytes_per_second_; }
  unsigned short GetBlockAlign() const { return block_align_; }
  unsigned short GetBitPerSample() const { return bits_per_sample_; }
  const std::vector<unsigned char>& GetExtension() const { return extension_; }
  unsigned int GetDataSize() const { return data_size_; }

 private:
  void ReadFmtChunk(IInputStream& stream, unsigned int size);

  unsigned int riff_size_ = 36;
  unsigned int fmt_size_ = 16;
  unsigned short format_ = FORMAT_PCM;
  unsigned short channels_ = 1;
  unsigned int sampling_rate_ = 0;
  unsigned int bytes_per_second_ = 0;
  unsigned short block_align_ = 2;
  unsigned short bits_per_sample_ = 16;
  unsigned short extension_length_ = 0;
  std::vector<unsigned char> extension_;
  unsigned int data_size_ = 0;
};

}  // namespace dwsinger2
