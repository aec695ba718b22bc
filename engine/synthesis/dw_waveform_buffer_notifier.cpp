/*
 * Appends each block to the end of the caller's vector, which must outlive the notifier, and
 * returns the block's size.
 */
#include "engine/synthesis/dw_waveform_buffer_notifier.h"

namespace dwsinger2 {

void WaveformBufferNotifier::Begin(unsigned long) { buffer_->clear(); }

unsigned long WaveformBufferNotifier::Synthesized(const std::vector<double>& block) {
  buffer_->insert(buffer_->end(), block.begin(), block.end());
  return block.size();
}

void WaveformBufferNotifier::End(const StatusCode&) {}

}  // namespace dwsinger2
