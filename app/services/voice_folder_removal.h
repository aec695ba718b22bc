#pragma once

// Deleting a downloaded voice. Its folder is named by catalogue texts, which come from outside, so the folder
// is checked before anything is removed.

#include <juce_core/juce_core.h>

#include "app/services/voice_catalogue.h"

namespace VoiceFolderRemoval {

// The folder of `voice`'s files under `voiceRoot` when it may be deleted: an existing folder exactly two levels
// below the root (the voice file's stem, then the version), outside `vocoderRoot`, and no symbolic link on the
// way down from the root. Otherwise an empty File.
juce::File DeletableVoiceFolder(const VoiceInformation_V2& voice, const juce::File& voiceRoot,
                                const juce::File& vocoderRoot);

// Deletes that folder with everything in it; false when the folder is refused or could not be deleted.
bool DeleteVoiceFolder(const VoiceInformation_V2& voice, const juce::File& voiceRoot, const juce::File& vocoderRoot);

}  // namespace VoiceFolderRemoval
