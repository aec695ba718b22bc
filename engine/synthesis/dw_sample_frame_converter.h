#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesis/dw_sample_synthesizer.h"

namespace dwsinger2 {

class ISynthesizer;

// Presents a synthesizer's frames as a seekable stream of samples. The synthesizer is sought only
// when the next frame is fetched; one fetched frame is held until it has been read out.
class SampleFrameConverter : public ISampleSynthesizer {
 public:
  // Room for one frame is made here, so that reading allocates nothing.
  explicit SampleFrameConverter(ISynthesizer& synthesizer);

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Throws SynthesizerException when the synthesizer does not land on the frame it is sought to.
  unsigned long Read(unsigned long count, double* destination) override;
  unsigned long Seek(int offset, std::ios_base::seekdir direction) override;
  unsigned long GetPosition() override;
  bool UseGivenExcitation() const override;
  unsigned long GetSamplingFrequency() const override;
  unsigned long GetFramePeriod() const override;

 private:
  unsigned long ReadRealtime(unsigned long count, double* destination);
  unsigned long ReadWithGivenExcitation(unsigned long count, double* destination);
  unsigned long ReadFrames(unsigned long count, double* destination);

  ISynthesizer& synthesizer_;
  std::uint64_t frame_index_ = 0;
  std::uint64_t offset_ = 0;
  // The frame at frame_index_ while one is held, else empty.
  std::vector<double> frame_;
};

}  // namespace dwsinger2
