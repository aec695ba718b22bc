#pragma once

#include <cstddef>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Moves a stream earlier by a number of frames: output frame p is upstream frame p + shift, and the
// last `shift` frames repeat the upstream's last frame, so the output is as long as the upstream.
// The upstream is not owned.
class ParameterTimeShifter : public IRandomAccessParameter<double> {
 public:
  explicit ParameterTimeShifter(IRandomAccessParameter<double>& upstream) : upstream_(upstream) {}

  void SetShift(std::size_t frames) { shift_ = frames; }
  void Clear() {
    shift_ = 0;
    position_ = 0;
  }

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // An upstream that will not go where it is sought throws SynthesizerException.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override { return position_; }
  // Forgets the position without closing the upstream.
  virtual void CloseMyself() { position_ = 0; }

 private:
  IRandomAccessParameter<double>& upstream_;
  std::size_t shift_ = 0;
  std::size_t position_ = 0;
  GeneratedParameters<double> scratch_;  // the upstream's last frames
};

}  // namespace dwsinger2
