/*
 * Keeps a shared pointer to a read-only voice set; loading and clearing work on the pointer.
 */
#include "engine/synthesis/api/dw_voice_set_handle.h"

#include "engine/synthesis/voice/dw_shared_voices.h"
#include "engine/synthesis/voice/dw_voice_set.h"

namespace dwsinger2 {

DWVoiceSet::DWVoiceSet() : voices_(std::make_shared<const VoiceSet>()) {}

DWVoiceSet::~DWVoiceSet() = default;

unsigned long DWVoiceSet::Load(const std::vector<std::string>& paths) {
  return LoadSharedVoice<VoiceSet>(SharedVoiceSets(), voices_, paths, {},
                                   [&](VoiceSet& voices) { return voices.Load(paths).ToNumber(); });
}

// A fresh empty set rather than a reset pointer, so voices_ stays non-null; other holders keep the
// old set.
void DWVoiceSet::Clear() { voices_ = std::make_shared<const VoiceSet>(); }

}  // namespace dwsinger2
