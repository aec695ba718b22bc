#include "engine/synthesis/voice/dw_shared_voices.h"

#include <cstdint>
#include <optional>

#include "engine/foundation/dw_file_digest.h"

namespace dwsinger2 {

SharedLoadCache<NeuralVoice>& SharedNeuralVoices() {
  static SharedLoadCache<NeuralVoice> cache;
  return cache;
}

SharedLoadCache<VoiceSet>& SharedVoiceSets() {
  static SharedLoadCache<VoiceSet> cache;
  return cache;
}

std::string SharedVoiceKey(const std::vector<std::string>& files, const std::vector<std::string>& folders) {
  std::string key;
  for (const std::string& file : files) {
    const std::optional<std::uint64_t> digest = FileDigest(file);
    if (!digest) return {};
    key += "file\n" + file + "\n" + std::to_string(*digest) + "\n";
  }
  for (const std::string& folder : folders) key += "folder\n" + folder + "\n";
  return key;
}

}  // namespace dwsinger2
