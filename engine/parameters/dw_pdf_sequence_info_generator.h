#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_timing_generator.h"

namespace dwsinger2 {

// A timing in which every label unit holds S states and every state lasts one position, so that a
// sequence of PDFs can be addressed like a sequence of frames.
class PdfSequenceInfoGenerator : public ITimingGenerator {
 public:
  // The most units and states a timing record can count (16-bit phoneme, 8-bit state fields).
  static constexpr std::size_t MAX_UNITS = 65536;
  static constexpr std::size_t MAX_STATES = 255;

  explicit PdfSequenceInfoGenerator(std::size_t states_per_unit) : states_(states_per_unit) {}

  // Takes S for the next Open, for an owner whose voice is loaded after construction; drops every
  // record.
  void SetStatesPerUnit(std::size_t states_per_unit) {
    ReleaseCache();
    states_ = states_per_unit;
  }

  // False, changing nothing, when S is 0 or above MAX_STATES or the label has more than MAX_UNITS
  // units; otherwise builds one record per unit and state.
  bool Open(const ILabelWithTime& label) override;
  void Close() override { ReleaseCache(); }
  // Drops every record; positions then answer INVALID_TIMING_INFO until the next Open.
  virtual void ReleaseCache();
  const TimingInfo& GetTimingInfo(std::size_t position) override;
  // Every state lasts one position.
  std::size_t GetPdfDuration(std::size_t phoneme, std::size_t state) override;

 private:
  std::size_t states_;
  std::vector<TimingInfo> records_;
};

}  // namespace dwsinger2
