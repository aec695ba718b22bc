/*
 * Parses and writes the chunk layout in front of WAV samples and keeps its size fields consistent.
 * Reading walks the chunks until the data header and leaves the stream at the first sample;
 * writing emits one fixed order of RIFF, fmt and data. The size helpers share one rule for the
 * header length, so the RIFF size and the room reserved by a writer agree.
 */
#include "engine/foundation/dw_wav_header.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace dwsinger2 {

namespace {

using ChunkId = std::array<char, 4>;

// Six fields of 2, 2, 4, 4, 2 and 2 bytes make 16.
constexpr unsigned int PLAIN_FMT_SIZE = 16;
// The plain fields plus the two-byte extension length.
constexpr unsigned int EXTENDED_FMT_SIZE = 18;

ChunkId ReadId(IInputStream& stream) {
  ChunkId id{};
  ByteArrayReader reader(reinterpret_cast<unsigned char*>(id.data()), id.size());
  stream >> reader;
  return id;
}

void WriteId(IOutputStream& stream, const char (&id)[5]) {
  stream << ByteArrayWriter(reinterpret_cast<const unsigned char*>(id), 4);
}

bool IdIs(const ChunkId& id, const char (&expected)[5]) { return std::memcmp(id.data(), expected, 4) == 0; }

// Reads and drops `size` bytes without holding them all at once.
void SkipBytes(IInputStream& stream, unsigned long size) {
  // A chunk of 10000 bytes is dropped in reads of 4096, 4096 and 1808.
  std::array<unsigned char, 4096> slice{};
  while (size > 0) {
    const unsigned long take = std::min<unsigned long>(size, slice.size());
    ByteArrayReader reader(slice.data(), take);
    stream >> reader;
    size -= take;
  }
}

}  // namespace

IInputStream& WavHeader::FromStream(IInputStream& stream) {
  if (!IdIs(ReadId(stream), "RIFF")) throw StreamException("WaveHeader::FromStream() invalid format (RIFF)");
  stream >> riff_size_;
  if (!IdIs(ReadId(stream), "WAVE")) throw StreamException("WaveHeader::FromStream() invalid format (WAVE)");
  while (true) {
    const ChunkId id = ReadId(stream);
    unsigned int size = 0;
    stream >> size;
    if (IdIs(id, "data")) {
      data_size_ = size;
      return stream;
    }
    if (IdIs(id, "fmt "))
      ReadFmtChunk(stream, size);
    else
      SkipBytes(stream, size);
    // RIFF pads every chunk of odd size to an even length.
    if (size % 2 != 0) SkipBytes(stream, 1);
  }
}

void WavHeader::ReadFmtChunk(IInputStream& stream, unsigned int size) {
  if (size < PLAIN_FMT_SIZE) throw StreamException("WaveHeader::FromStream() fmt chunk size < 16");
  fmt_size_ = size;
  stream >> format_ >> channels_ >> sampling_rate_ >> bytes_per_second_ >> block_align_ >> bits_per_sample_;
  if (size == PLAIN_FMT_SIZE) {
    extension_length_ = 0;
    extension_.clear();
    return;
  }
  if (size < EXTENDED_FMT_SIZE) throw StreamException("WaveHeader::FromStream() fmt chunk size is wrong");
  stream >> extension_length_;
  // The extension must fill the chunk exactly, so a size of 40 needs a length of 22. Otherwise the
  // next chunk would be read from the wrong place.
  if (extension_length_ != size - EXTENDED_FMT_SIZE)
    throw StreamException("WaveHeader::FromStream() fmt chunk is wrong");
  extension_.resize(extension_length_);
  ByteArrayReader reader(extension_.data(), extension_.size());
  stream >> reader;
}

IOutputStream& WavHeader::ToStream(IOutputStream& stream) const {
  if (fmt_size_ > PLAIN_FMT_SIZE && fmt_size_ != EXTENDED_FMT_SIZE)
    throw StreamException("WavHeader::ToStream() Unexpected fmt chunk size.");
  WriteId(stream, "RIFF");
  stream << riff_size_;
  WriteId(stream, "WAVE");
  WriteId(stream, "fmt ");
  stream << fmt_size_ << format_ << channels_ << sampling_rate_ << bytes_per_second_ << block_align_
         << bits_per_sample_;
  if (fmt_size_ == EXTENDED_FMT_SIZE) {
    stream << extension_length_;
    stream << ByteArrayWriter(extension_.data(), extension_.size());
  }
  WriteId(stream, "data");
  stream << data_size_;
  return stream;
}

// RIFF, its size and WAVE take 12 bytes, the fmt chunk 8 + 16 and the data chunk header 8, which
// makes 44. The extension length field adds 2 more.
unsigned long WavHeader::GetHeaderSize() const {
  return fmt_size_ <= PLAIN_FMT_SIZE ? 44 : 46 + static_cast<unsigned long>(extension_length_);
}

// The RIFF size leaves out its own first 8 bytes, so a 44-byte header costs 36 and the largest
// data size is 4294967295 - 36 = 4294967259.
bool WavHeader::FitsDataSize(unsigned long size) const {
  const unsigned long riff_overhead = GetHeaderSize() - 8;
  return size <= std::numeric_limits<unsigned int>::max() - riff_overhead;
}

// Two channels of 16 bits at 48000 Hz give a block of 4 bytes and 192000 bytes per second. An
// unchanged value returns early and leaves the derived fields as they were.
void WavHeader::SetChannel(unsigned short channels) {
  if (channels == channels_) return;
  channels_ = channels;
  block_align_ = static_cast<unsigned short>(channels_ * (bits_per_sample_ / 8));
  bytes_per_second_ = block_align_ * sampling_rate_;
}

void WavHeader::SetSamplingRate(unsigned int rate) {
  if (rate == sampling_rate_) return;
  sampling_rate_ = rate;
  bytes_per_second_ = sampling_rate_ * block_align_;
}

void WavHeader::SetBitPerSample(unsigned short bits) {
  if (bits == bits_per_sample_) return;
  bits_per_sample_ = bits;
  block_align_ = static_cast<unsigned short>((bits_per_sample_ / 8) * channels_);
  bytes_per_second_ = block_align_ * sampling_rate_;
}

// 1000 data bytes behind a 44-byte header give a RIFF size of 1036. Ask FitsDataSize first,
// because the sum is cut to 32 bits here.
void WavHeader::SetDataSize(unsigned int size) {
  if (size == data_size_) return;
  data_size_ = size;
  riff_size_ = static_cast<unsigned int>(data_size_ + GetHeaderSize() - 8);
}

}  // namespace dwsinger2
