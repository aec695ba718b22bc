#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_pool.h"
#include "engine/synthesis/neural/dw_dnn_label_compiler.h"
#include "engine/synthesis/neural/dw_dnn_manager.h"
#include "engine/synthesis/neural/dw_dnn_model.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "tests/support/dw_fake_processor.h"

namespace dwtest {

// A model runtime filled in code: networks run by FakeProcessors and label compilers from question-set text.
// Lookups take the exact network first, then the same kind under language 0.
class FakeDnnManager : public dwsinger2::IDnnManager {
 public:
  FakeDnnManager(const dwsinger2::LabelAnalyzer& analyzer, dwsinger2::LabelPatternPool& pool)
      : analyzer_(analyzer), pool_(pool) {}

  // A network of `inputs` and `outputs` floats per frame and `segment` frames per run.
  FakeDnnManager& AddModel(dwsinger2::ModelType type, dwsinger2::AnalysisLanguage language, std::uint64_t inputs,
                           std::uint64_t outputs, std::uint64_t segment, bool segmentable = true);
  // The label compiler of a network, compiled from the question-set text; std::runtime_error when it is refused.
  FakeDnnManager& AddLabelCompiler(dwsinger2::ModelType type, dwsinger2::AnalysisLanguage language,
                                   const std::string& question_set);
  // The processor behind a network added before, to script failures or read its runs.
  FakeProcessor& GetProcessor(dwsinger2::ModelType type, dwsinger2::AnalysisLanguage language);

  void Clear() override;
  const dwsinger2::DnnModel* GetModel(dwsinger2::ModelType type, dwsinger2::AnalysisLanguage language) const override;
  dwsinger2::DnnModel* GetModel(dwsinger2::ModelType type, dwsinger2::AnalysisLanguage language) override;
  const dwsinger2::DnnLabelCompiler* GetLabelCompiler(dwsinger2::ModelType type,
                                                      dwsinger2::AnalysisLanguage language) const override;

 private:
  struct Network {
    std::unique_ptr<FakeProcessor> processor;
    std::unique_ptr<dwsinger2::DnnModel> model;
  };

  template <typename T>
  static const T* Find(const std::map<dwsinger2::ModelIdentifier, T>& map, dwsinger2::ModelIdentifier id);

  const dwsinger2::LabelAnalyzer& analyzer_;
  dwsinger2::LabelPatternPool& pool_;
  std::map<dwsinger2::ModelIdentifier, Network> networks_;
  std::map<dwsinger2::ModelIdentifier, std::unique_ptr<dwsinger2::DnnLabelCompiler>> compilers_;
};

// Fills a DnnVoice in memory: voice-record settings as text, and the networks and label compilers of its
// runtime. Networks are described in the settings (their three dimension keys) as a voice file would.
//   DnnVoiceBuilder().Set("LANGUAGE", "ja_JP").Model(FFNN, 0, 4, 8, 1).Fill(voice)
class DnnVoiceBuilder {
 public:
  DnnVoiceBuilder& Set(const std::string& key, const std::string& value);
  DnnVoiceBuilder& Model(dwsinger2::ModelType type, dwsinger2::AnalysisLanguage language, std::uint64_t inputs,
                         std::uint64_t outputs, std::uint64_t segment, bool segmentable = true);
  DnnVoiceBuilder& LabelCompiler(dwsinger2::ModelType type, dwsinger2::AnalysisLanguage language,
                                 const std::string& question_set);
  const dwsinger2::Configuration& Settings() const { return settings_; }

  // Clears the voice and fills it; the codes of a load (CODE_IO_ERROR for refused settings or sizes).
  dwsinger2::StatusCode Fill(dwsinger2::DnnVoice& voice) const;

 private:
  struct ModelEntry {
    dwsinger2::ModelType type;
    dwsinger2::AnalysisLanguage language;
    std::uint64_t inputs;
    std::uint64_t outputs;
    std::uint64_t segment;
    bool segmentable;
  };
  struct CompilerEntry {
    dwsinger2::ModelType type;
    dwsinger2::AnalysisLanguage language;
    std::string question_set;
  };

  dwsinger2::Configuration settings_;
  std::vector<ModelEntry> models_;
  std::vector<CompilerEntry> compilers_;
};

}  // namespace dwtest
