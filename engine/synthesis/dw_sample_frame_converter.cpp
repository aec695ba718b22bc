/*
 * Lets a synthesizer that works in frames be read and sought by the sample. Read chooses among
 * three ways at each call: the synthesizer fills the block itself, it writes parts of frames with
 * the given excitation, or whole frames are fetched into frame_ and copied out piecewise. The last
 * two share with Seek a position held as frame_index_ and offset_, where offset_ stays below the
 * frame period. The first leaves that position alone, so GetPosition does not follow such reads.
 */
#include "engine/synthesis/dw_sample_frame_converter.h"

#include <algorithm>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/synthesis/vocoder/dw_synthesizer.h"

namespace dwsinger2 {

SampleFrameConverter::SampleFrameConverter(ISynthesizer& synthesizer) : synthesizer_(synthesizer) {
  frame_.reserve(synthesizer.GetFramePeriod());
}

bool SampleFrameConverter::Open(const ILabelWithTime& label) {
  frame_index_ = 0;
  offset_ = 0;
  frame_.clear();
  return synthesizer_.Open(label);
}

void SampleFrameConverter::Close() { synthesizer_.Close(); }

unsigned long SampleFrameConverter::Read(unsigned long count, double* destination) {
  if (synthesizer_.RealtimeSpeedControl()) return ReadRealtime(count, destination);
  if (synthesizer_.UseGivenExcitation()) return ReadWithGivenExcitation(count, destination);
  return ReadFrames(count, destination);
}

// The synthesizer fills the whole block in one frame of `count` samples and keeps its own position.
unsigned long SampleFrameConverter::ReadRealtime(unsigned long count, double* destination) {
  VectorParameterWrapper<double> block(destination, count);
  return synthesizer_.Read(1, block) == 1 ? count : 0;
}

unsigned long SampleFrameConverter::ReadWithGivenExcitation(unsigned long count, double* destination) {
  const unsigned long period = synthesizer_.GetFramePeriod();
  unsigned long written = 0;
  while (written < count) {
    // A part never crosses a frame boundary: with a period of 240, offset_ at 200 and 100 samples
    // wanted, the parts are 40 and then 60 if each is delivered in full.
    const unsigned long part = std::min<unsigned long>(period - offset_, count - written);
    const unsigned long done =
        synthesizer_.ReadPartOfFrameWithGivenExcitation(frame_index_, offset_, part, destination + written);
    if (done == 0) break;
    // Advances by what was delivered rather than asked for, so after a short part the next one
    // continues right behind it.
    offset_ += done;
    written += done;
    if (offset_ >= period) {
      offset_ = 0;
      ++frame_index_;
    }
  }
  return written;
}

unsigned long SampleFrameConverter::ReadFrames(unsigned long count, double* destination) {
  const unsigned long period = synthesizer_.GetFramePeriod();
  unsigned long done = 0;
  while (done < count) {
    if (frame_.empty()) {
      frame_.resize(period);
      // A frame index beyond int is passed as it wraps; the synthesizer then lands elsewhere.
      if (synthesizer_.Seek(static_cast<int>(frame_index_), std::ios_base::beg) != frame_index_)
        throw SynthesizerException("SampleFrameConverter::Read() Failed to seek synthesizer.");
      VectorParameterWrapper<double> frame(frame_.data(), period);
      if (synthesizer_.Read(1, frame) != 1) {
        // Leaves no frame held, so the next call tries this same frame again instead of copying
        // one that was not read.
        frame_.clear();
        return done;
      }
    }
    const unsigned long take = std::min<unsigned long>(period - offset_, count - done);
    std::copy_n(frame_.begin() + static_cast<long>(offset_), take, destination + done);
    done += take;
    offset_ += take;
    if (offset_ >= period) {
      frame_.clear();
      ++frame_index_;
      offset_ = 0;
    }
  }
  return done;
}

unsigned long SampleFrameConverter::Seek(int offset, std::ios_base::seekdir direction) {
  const unsigned long period = synthesizer_.GetFramePeriod();
  const unsigned long position = CalculateNewPosition(GetPosition(), offset, direction);
  const std::uint64_t frame_index = position / period;
  // A move within the held frame keeps it: with a period of 240, going from 500 to 600 stays in
  // frame 2 and changes only offset_, from 20 to 120, while 720 needs frame 3.
  if (frame_index != frame_index_) frame_.clear();
  frame_index_ = frame_index;
  offset_ = position % period;
  return position;
}

unsigned long SampleFrameConverter::GetPosition() { return frame_index_ * synthesizer_.GetFramePeriod() + offset_; }

bool SampleFrameConverter::UseGivenExcitation() const { return synthesizer_.UseGivenExcitation(); }

unsigned long SampleFrameConverter::GetSamplingFrequency() const { return synthesizer_.GetSamplingFrequency(); }

unsigned long SampleFrameConverter::GetFramePeriod() const { return synthesizer_.GetFramePeriod(); }

}  // namespace dwsinger2
