#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/score/dw_analysis_language.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/neural/dw_neural_vocoder.h"
#include "engine/synthesis/vocoder/dw_synthesizer.h"

namespace dwsinger2 {

// A neural voice as the engine loads it: the voice record, the HMM voice sets that give its phoneme
// durations, its neural vocoder and the label analyzer its header selects. Synthesizers built from it refer
// to its parts and must be deleted before it is cleared, loaded again or destroyed.
class NeuralVoice : public ISynthesizerCreator {
 public:
  NeuralVoice() : dnn_voice_(analyzer_) {}
  ~NeuralVoice() override { Clear(); }
  NeuralVoice(const NeuralVoice&) = delete;
  NeuralVoice& operator=(const NeuralVoice&) = delete;

  // A voice file that carries its vocoder section after the duration sets (none: no neural vocoder).
  // The folders are where external model and vocoder libraries may lie. Every failure after the header is
  // CODE_IO_ERROR; an exception gives the code of its kind. Any failure leaves the voice empty.
  StatusCode Load(const std::string& voice_path, const std::vector<std::string>& folders);
  // A voice file that ends after its duration sets, and a separate vocoder file (header kind 3).
  StatusCode Load(const std::string& voice_path, const std::string& vocoder_path,
                  const std::vector<std::string>& folders);
  // Two header words, not interpreted, and the label kind, which sets the analyzer's format.
  // CODE_IO_ERROR for a kind above 2.
  StatusCode LoadVoiceHeader(IInputStream& stream);
  // Whether the vocoder fits the voice: the same GAMMA, the voice's alpha range covering the vocoder's,
  // and each vocoder feature as wide as the voice's features of that name and its numbered parts.
  bool CheckRequirements() const;
  void GetLanguages(std::vector<AnalysisLanguage>& languages) const { languages = dnn_voice_.GetLanguages(); }
  // Vocoder, voice record, duration sets, analyzer.
  void Clear();

  // A synthesizer over the whole neural graph; null for a configuration the synthesis settings refuse or a
  // voice the graph cannot be built from.
  ISynthesizer* CreateSynthesizer(const Configuration& configuration) const override;
  const LabelAnalyzer& GetLabelAnalyzer() const override { return analyzer_; }

  // Null before a header was read.
  const char* GetLabelType() const { return label_type_; }
  DnnVoice& GetDnnVoice() { return dnn_voice_; }
  const DnnVoice& GetDnnVoice() const { return dnn_voice_; }
  const HmmVoiceSetManager& GetHmmVoiceSetManager() const { return hmm_voice_set_manager_; }
  NeuralVocoder& GetNeuralVocoder() { return neural_vocoder_; }
  const NeuralVocoder& GetNeuralVocoder() const { return neural_vocoder_; }

 private:
  // Clears, loads, and clears again on any failure, exceptions included. `vocoder_path` is null for a
  // one-file voice.
  StatusCode LoadFiles(const std::string& voice_path, const std::string* vocoder_path,
                       const std::vector<std::string>& folders);
  StatusCode OpenAndLoad(const std::string& voice_path, const std::string* vocoder_path,
                         const std::vector<std::string>& folders);
  // The steps after the header; `vocoder` is the separate vocoder body, or null when the section follows
  // the duration sets.
  StatusCode LoadBody(IInputStream& voice, IInputStream* vocoder, const std::vector<std::string>& folders);
  StatusCode LoadDurationSets(IInputStream& voice);

  const char* label_type_ = nullptr;
  LabelAnalyzer analyzer_;
  mutable std::mutex creation_mutex_;  // one synthesizer is created from the voice at a time
  // Synthesizers run the voice's networks and vocoder, which a const voice still lends them: loading is
  // what changes the voice, and creation is serialised by the mutex.
  mutable DnnVoice dnn_voice_;
  HmmVoiceSetManager hmm_voice_set_manager_;
  mutable NeuralVocoder neural_vocoder_;
};

}  // namespace dwsinger2
