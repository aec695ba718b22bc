#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/foundation/dw_configuration.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/synthesis/vocoder/dw_synthesizer.h"
#include "engine/synthesis/voice/dw_neural_voice.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {

// Three phonemes on the score: "a" on A4 for 0.75 s, a rest ("pau") for 0.25 s, "a" on C5 for 0.75 s, in the
// singing label format with times in seconds.
dwsinger2::AnalyzedLabel MelodyLabel();
// The frames of MelodyLabel at 200 frames per second, and the middle frames of its two notes.
constexpr std::size_t MELODY_FRAMES = 350;
constexpr std::size_t MELODY_A4_MIDDLE = 75;
constexpr std::size_t MELODY_C5_MIDDLE = 275;

// The singer defaults, with `threads` workers and, with workers, `prefetch_seconds` of prefetching on every
// prefetcher.
dwsinger2::Configuration MelodyConfiguration(std::uint64_t threads, double prefetch_seconds);

// A whole neural voice that sings the score's melody, written to a temporary folder and loaded by the voice
// container. Its networks are tiny linear onnxruntime ones: one language (Japanese) with its context network,
// a duration network, FFNN, CNN1 giving "LF0" with its voicing flag, "MGC0" and "BAP0", CNN2 giving "MGC1"
// (24) and "BAP1" (4); segments of 400, "original" CNN2 input, mixed excitation, 48000 Hz and 240 samples
// per frame. CNN1's log F0 is the score's log F0 and its voicing flag is 1.
class MelodyVoice {
 public:
  // Throws std::runtime_error when the voice does not load.
  MelodyVoice();
  // A synthesizer built by the voice; throws std::runtime_error when it is not built.
  std::unique_ptr<dwsinger2::ISynthesizer> Synthesizer(const dwsinger2::Configuration& configuration) const;

 private:
  TempDir folder_;
  dwsinger2::NeuralVoice voice_;
};

}  // namespace dwtest
