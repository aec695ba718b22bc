/*
 * Scales samples after the upstream has delivered them, using the phoneme timing to find how many
 * frames remain behind the block. Blocks that end before the fade pass through unchanged.
 */
#include "engine/synthesis/vocoder/dw_fade_out_maker.h"

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

FadeOutMaker::FadeOutMaker(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing,
                           unsigned long fade_frames)
    : upstream_(upstream), timing_(timing), fade_frames_(fade_frames) {}

// The old label is dropped before the upstream is asked, so a refusal or an exception leaves
// Read() rejecting calls.
bool FadeOutMaker::Open(const ILabelWithTime& label) {
  label_ = nullptr;
  const bool opened = upstream_.Open(label);
  if (opened) label_ = &label;
  return opened;
}

void FadeOutMaker::Close() {
  upstream_.Close();
  label_ = nullptr;
}

// Steps from phoneme to phoneme rather than frame to frame. From frame 3 of an 8-frame phoneme
// followed by a final one of 4 frames, it adds 5 and 4 and returns 9, given a fade of at least 9.
std::int64_t FadeOutMaker::GetNumFollowingFrames(std::size_t frame) {
  std::uint64_t following = 0;
  for (;;) {
    const ITimingInfoGetter::TimingInfo& info = timing_.GetTimingInfo(frame);
    // A record without lengths lies past the last phoneme; one claiming no frames left would never advance.
    if (!info.IsValid() || info.frame_in_phoneme >= info.phoneme_frames) break;
    const std::uint64_t left = info.phoneme_frames - info.frame_in_phoneme;
    following += left;
    frame += left;
    if (following > fade_frames_) return -1;
  }
  return static_cast<std::int64_t>(following);
}

std::size_t FadeOutMaker::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("FadeOutMaker::Read() Not opened.");
  if (frames == 0) return 0;
  const std::size_t read = upstream_.Read(frames, out);
  // A fade length of 0 turns the stage off and also keeps the division by n below from dividing by
  // zero.
  if (read == 0 || fade_frames_ == 0) return read;
  const std::size_t length = out.GetParameterVectorLength();
  if (length == 0) throw SynthesizerException("FadeOutMaker::Read() Dimension of vector is zero.");

  // Asked after the read, when the upstream's position is the first frame behind this block.
  const std::int64_t following = GetNumFollowingFrames(upstream_.GetPosition());
  // Even the block's last frame has following + 1 frames left, so with following equal to the fade
  // length none of it fades.
  if (following < 0 || static_cast<std::uint64_t>(following) >= fade_frames_) return read;
  const double n = static_cast<double>(fade_frames_);
  const double l = static_cast<double>(length);
  for (std::size_t i = 0; i < read; ++i) {
    // Frames from this one to the end of the timing, counting this one.
    const std::uint64_t q = static_cast<std::uint64_t>(following) + (read - i);
    // A block may straddle the start of the fade; its earlier frames keep full level.
    if (q > fade_frames_) continue;
    double* samples = out.FrameParameterVector(i);
    // The gain falls within each frame too, so frames join without a step. With a fade of 4 frames
    // of 100 samples, q = 4 runs from 1 to 0.7525, q = 3 starts at 0.75, and q = 1 ends at 0.0025.
    for (std::size_t s = 0; s < length; ++s)
      samples[s] *= (static_cast<double>(q) - static_cast<double>(s) / l) / n;
  }
  return read;
}

std::size_t FadeOutMaker::Seek(int offset, std::ios_base::seekdir direction) {
  return upstream_.Seek(offset, direction);
}

std::size_t FadeOutMaker::GetPosition() { return upstream_.GetPosition(); }

}  // namespace dwsinger2
