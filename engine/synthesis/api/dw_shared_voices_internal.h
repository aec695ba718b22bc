/*
 * Gives tests the address of the voice object behind a handle, so that they can tell whether two
 * handles share one, and the number of entries held for each of the two kinds.
 */
#pragma once

#include <cstddef>

#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "engine/synthesis/voice/dw_shared_voices.h"

namespace dwsinger2::detail {

// What tests see of the voices the handles share.
struct SharedVoiceInternals {
  static const void* Voice(const DWNeuralVoice& voice) { return voice.voice_.get(); }
  static const void* Voice(const DWVoiceSet& voices) { return voices.voices_.get(); }
  static std::size_t NeuralVoicesHeld() { return SharedNeuralVoices().GetSize(); }
  static std::size_t VoiceSetsHeld() { return SharedVoiceSets().GetSize(); }
};

}  // namespace dwsinger2::detail
