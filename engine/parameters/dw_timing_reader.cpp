/*
 * Reads all phoneme boundaries in one pass and packs them in place into state end frames,
 * restoring the decider's position in between.
 */
#include "engine/parameters/dw_timing_reader.h"

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"

namespace dwsinger2 {

bool ReadStateEnds(IRandomAccessParameter<unsigned long>& decider, std::size_t phonemes, std::size_t S,
                   std::vector<unsigned long>& out, const TimingReaderMessages& messages) {
  if (phonemes == 0) return true;
  out.resize(phonemes * (S + 1));
  const std::size_t position = decider.GetPosition();
  decider.Seek(0, std::ios_base::beg);
  VectorParameterWrapper<unsigned long> frames(out.data(), S + 1);
  if (decider.Read(phonemes, frames) != phonemes) throw SynthesizerException(messages.read_failed);
  if (decider.Seek(static_cast<int>(position), std::ios_base::beg) != position)
    throw SynthesizerException(messages.seek_failed);
  // Drops each phoneme's first boundary: with S = 2, 0 3 7 7 9 12 becomes 3 7 9 12. The source
  // index stays p + 1 ahead of the target, so ascending order never overwrites an unread value.
  for (std::size_t p = 0; p < phonemes; ++p)
    for (std::size_t s = 0; s < S; ++s) out[p * S + s] = out[p * (S + 1) + s + 1];
  out.resize(phonemes * S);
  return true;
}

}  // namespace dwsinger2
