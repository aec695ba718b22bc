#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/dw_exception_status.h"
#include "engine/foundation/dw_shared_load_cache.h"
#include "engine/synthesis/voice/dw_neural_voice.h"
#include "engine/synthesis/voice/dw_voice_set.h"

namespace dwsinger2 {

// The process's voices, keyed by their files' paths and content and the folders their libraries come from.
SharedLoadCache<NeuralVoice>& SharedNeuralVoices();
SharedLoadCache<VoiceSet>& SharedVoiceSets();

// The cache key of the files and folders; empty when a file cannot be read.
std::string SharedVoiceKey(const std::vector<std::string>& files, const std::vector<std::string>& folders);

// Points `held` at the voice of `files` and `folders`: the one loaded already when another holds it, else one
// that `load` fills. `held` is emptied first, so that a voice nobody else holds is freed before the next one
// loads, and stays empty when the load fails. Answers the load's status number; files that cannot be read are
// loaded without the cache, for the load to report.
template <typename T>
unsigned long LoadSharedVoice(SharedLoadCache<T>& cache, std::shared_ptr<const T>& held,
                              const std::vector<std::string>& files, const std::vector<std::string>& folders,
                              const std::function<unsigned long(T&)>& load) {
  try {
    held = std::make_shared<const T>();
    const std::string key = SharedVoiceKey(files, folders);
    if (key.empty()) {
      auto alone = std::make_shared<T>();
      const unsigned long status = load(*alone);
      if (status == 0) held = std::move(alone);
      return status;
    }
    typename SharedLoadCache<T>::Result result = cache.Get(key, load);
    if (result.value != nullptr) held = std::move(result.value);
    return result.status;
  } catch (...) {
    return StatusOfCurrentException().ToNumber();
  }
}

}  // namespace dwsinger2
