/*
 * Builds a flat table with one record per state of each label unit, so that a position is simply
 * unit * S + state; lookups then index the table until it is released.
 */
#include "engine/parameters/dw_pdf_sequence_info_generator.h"

#include <cstdint>

#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

bool PdfSequenceInfoGenerator::Open(const ILabelWithTime& label) {
  const std::size_t units = label.GetNumPhonemes();
  if (states_ == 0 || states_ > MAX_STATES || units > MAX_UNITS) return false;
  ReleaseCache();
  records_.resize(units * states_);
  for (std::size_t k = 0; k < records_.size(); ++k) {
    TimingInfo& record = records_[k];
    // With S = 5, k = 17 is state 2 of phoneme 3.
    record.phoneme = static_cast<std::uint16_t>(k / states_);
    record.state = static_cast<std::uint8_t>(k % states_);
    record.frame_in_phoneme = static_cast<std::uint32_t>(k % states_);
    record.frame_in_state = 0;
    record.phoneme_frames = static_cast<std::uint32_t>(states_);
    record.state_frames = 1;
    record.states = static_cast<std::uint8_t>(states_);
  }
  return true;
}

// Swapping with an empty vector also frees the memory, which clear() would keep. References handed
// out by GetTimingInfo end here.
void PdfSequenceInfoGenerator::ReleaseCache() { std::vector<TimingInfo>().swap(records_); }

const PdfSequenceInfoGenerator::TimingInfo& PdfSequenceInfoGenerator::GetTimingInfo(std::size_t position) {
  return position < records_.size() ? records_[position] : INVALID_TIMING_INFO;
}

std::size_t PdfSequenceInfoGenerator::GetPdfDuration(std::size_t, std::size_t) { return 1; }

}  // namespace dwsinger2
