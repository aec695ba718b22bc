#include "engine/synthesis/api/dw_voice_set_handle.h"

#include "engine/synthesis/voice/dw_voice_set.h"

namespace dwsinger2 {

DWVoiceSet::DWVoiceSet() : voices_(std::make_unique<VoiceSet>()) {}

DWVoiceSet::~DWVoiceSet() = default;

unsigned long DWVoiceSet::Load(const std::vector<std::string>& paths) { return voices_->Load(paths).ToNumber(); }

void DWVoiceSet::Clear() { voices_->Clear(); }

}  // namespace dwsinger2
