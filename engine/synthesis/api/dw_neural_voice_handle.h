#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dwsinger2 {

class NeuralVoice;
namespace detail {
struct SharedVoiceInternals;
}  // namespace detail

// A neural voice that DWSinger::Initialize builds a synthesizer from. Results are status numbers. Handles that
// load the same files (the same paths and content, the same library folders) share one read-only voice, loaded
// once per process and freed with the last handle that holds it.
class DWNeuralVoice {
 public:
  DWNeuralVoice();
  virtual ~DWNeuralVoice();
  DWNeuralVoice(const DWNeuralVoice&) = delete;
  DWNeuralVoice& operator=(const DWNeuralVoice&) = delete;

  // A voice file that carries its own vocoder section. `library_folders` are where the model and vocoder
  // libraries the voice names may lie. 0, or 2 for a file that does not load; a failed load leaves the
  // voice empty.
  unsigned long Load(const std::string& voice_path, const std::vector<std::string>& library_folders);
  // A voice file and a separate vocoder file.
  unsigned long Load(const std::string& voice_path, const std::string& vocoder_path,
                     const std::vector<std::string>& library_folders);
  // The voice's languages in file order as numbers (1 to 6, anything else 0).
  void GetLanguages(std::vector<unsigned long>& languages) const;
  void Clear();

 private:
  friend class DWSinger;
  friend struct detail::SharedVoiceInternals;

  std::shared_ptr<const NeuralVoice> voice_;  // never null: an empty voice when none is loaded
};

}  // namespace dwsinger2
