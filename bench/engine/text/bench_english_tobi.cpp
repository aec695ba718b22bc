/*
 * Measures how English ToBI analysis time grows with text length. A tiny CRF model is written to
 * memory and loaded into the analyzer, then a synthetic text is built once per size, and the timed
 * loop analyzes that same text object on every pass. Model and text setup stay outside the
 * measured time.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/text/dw_english_tobi_analyzer.h"
#include "engine/text/dw_text_attribute.h"
#include "tests/support/dw_crf_model_writer.h"

namespace {

using dwsinger2::StructuredText;

// A small model over the first word's punctuation and POS and the phrase's word count.
std::string TobiModel() {
  dwtest::CrfModelContent content;
  content.labels = {"L-L%", "H-H%", "NONE"};
  content.column_count = dwsinger2::EnglishTobiAnalyzer::NUM_FEATURES;
  content.templates = {"U00:%x[0,0]", "U01:%x[0,20]", "U02:%x[0,40]", "B"};
  content.features["U00:comma"] = {0.0f, 1.0f, 0.0f};
  content.features["U00:period"] = {1.0f, 0.0f, 0.0f};
  content.features["U01:n"] = {0.5f, 0.0f, 0.2f};
  content.features["U02:7"] = {0.0f, 0.0f, 0.3f};
  // One weight per pair of previous and current label, 3 x 3 = 9; a fourth label would need 16
  // here and a fourth weight in each U list.
  content.features["B"] = std::vector<float>(9, 0.1f);
  return dwtest::WriteCrfModel(content);
}

// Words with tags, a comma mark after every seventh word, which ends an acoustic phrase.
void BuildText(StructuredText& text, long words) {
  StructuredText::DataManager& manager = text.data_manager;
  for (long w = 0; w < words; ++w) {
    StructuredText::Word& word = manager.InsertWord(manager.GetNumWords(), "word", false, false);
    word.SetAttribute(dwsinger2::Attribute_en_US::DETAILED_POS, "nn");
    word.SetAttribute(dwsinger2::Attribute::POS, "n");
    word.SetAttribute(dwsinger2::Attribute::WORD_CLASS, "content");
    if (w % 7 == 6) {
      manager.InsertWord(manager.GetNumWords(), ",", true, false);
      // The mark was just appended, so the last index is the comma, not the seventh word.
      manager.SetEndOfPhrase(manager.GetNumWords() - 1, true, StructuredText::DataManager::ACOUSTIC_PHRASES);
    }
  }
}

void BM_TobiAnalyze(benchmark::State& state) {
  dwsinger2::EnglishTobiAnalyzer analyzer;
  dwsinger2::MemoryStream model;
  const std::string bytes = TobiModel();
  model.Write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  model.ResetPointer();
  if (!analyzer.LoadFromStream(model)) {
    state.SkipWithError("model did not load");
    return;
  }
  StructuredText text;
  BuildText(text, state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(analyzer.Analyze(text));
  }
  // N counts words without commas: 50 words give 7 commas, so 57 entries are analyzed.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TobiAnalyze)->Arg(50)->Arg(200)->Arg(1000)->Complexity();

}  // namespace
