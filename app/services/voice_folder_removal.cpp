/*
 * Finds the folder that belongs to one voice version and removes it. The deletion takes its folder
 * from the check and does nothing when that comes back empty.
 */
#include "app/services/voice_folder_removal.h"

namespace VoiceFolderRemoval {

juce::File DeletableVoiceFolder(const VoiceInformation_V2& voice, const juce::File& voiceRoot,
                                const juce::File& vocoderRoot) {
  if (voiceRoot == juce::File()) return {};
  const juce::File folder = voice.GetVoiceDir(voiceRoot);
  if (folder == juce::File()) return {};
  const juce::File stemFolder = folder.getParentDirectory();
  // For a root R the folder is R/stem/version, so two steps up must give R again; any other depth
  // is refused.
  if (stemFolder.getParentDirectory() != voiceRoot) return {};
  if (vocoderRoot != juce::File() &&
      (folder == vocoderRoot || folder.isAChildOf(vocoderRoot) || stemFolder == vocoderRoot))
    return {};
  if (stemFolder.isSymbolicLink() || folder.isSymbolicLink() || !folder.isDirectory()) return {};
  return folder;
}

bool DeleteVoiceFolder(const VoiceInformation_V2& voice, const juce::File& voiceRoot, const juce::File& vocoderRoot) {
  const juce::File folder = DeletableVoiceFolder(voice, voiceRoot, vocoderRoot);
  return folder != juce::File() && folder.deleteRecursively(false);
}

}  // namespace VoiceFolderRemoval
