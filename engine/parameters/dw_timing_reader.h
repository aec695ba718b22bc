#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// The words a timing generator reports a failed read or seek with.
struct TimingReaderMessages {
  const char* read_failed;
  const char* seek_failed;
};

// Reads the S + 1 boundaries of each of the first `phonemes` phonemes from a timing decider and keeps
// each phoneme's S state end frames in out (P * S values); the decider ends where it was. No phonemes
// leave out untouched. A short read or a seek back elsewhere throws SynthesizerException.
bool ReadStateEnds(IRandomAccessParameter<unsigned long>& decider, std::size_t phonemes, std::size_t S,
                   std::vector<unsigned long>& out, const TimingReaderMessages& messages);

// The node that drives a timing decider for the graph's readers: it reads the decider's state ends
// (ReadStateEnds) itself, so that such a read never meets its own reads of the decider on another thread.
class IStateEndsReader {
 public:
  virtual ~IStateEndsReader() = default;
  virtual bool ReadStateEnds(std::size_t phonemes, std::vector<unsigned long>& out,
                             const TimingReaderMessages& messages) = 0;
};

}  // namespace dwsinger2
