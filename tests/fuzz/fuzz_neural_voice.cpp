// The settings of a neural voice as its configuration record holds them. The voice gets a model runtime
// without networks, so the settings' own checks and the sizes they set are what runs.
#include <memory>

#include "engine/foundation/dw_configuration.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_format.h"
#include "engine/synthesis/neural/dw_dnn_manager.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/neural/dw_dnn_voice_internal.h"
#include "tests/fuzz/dw_fuzz_input.h"

using namespace dwsinger2;

namespace {

class NoNetworks : public IDnnManager {
 public:
  void Clear() override {}
  const DnnModel* GetModel(ModelType, AnalysisLanguage) const override { return nullptr; }
  DnnModel* GetModel(ModelType, AnalysisLanguage) override { return nullptr; }
  const DnnLabelCompiler* GetLabelCompiler(ModelType, AnalysisLanguage) const override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConstMemoryStream text(data, size);
  try {
    Configuration settings;
    settings.LoadFromStream(text);
    const LabelAnalyzer analyzer(LabelFormat::SINGER);
    DnnVoice voice(analyzer);
    detail::DnnVoiceFiller::Fill(voice, settings, [](const LabelAnalyzer&, LabelPatternPool&) {
      return std::make_unique<NoNetworks>();
    });
  } catch (const StreamException&) {
    // Refused input is the expected outcome for most bytes.
  }
  return 0;
}
