/*
 * Times French analysis of a single 200-letter word, with the dictionary loaded once before the
 * loop.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/dw_french_text_analyzer.h"
#include "tests/support/dw_french_data_writer.h"

namespace {

// A sentence of 200 letters that no dictionary knows, read by the transducer in pieces.
void BM_FrenchAnalyzeUnknownLetters(benchmark::State& state) {
  dwtest::FrenchEntries entries;
  entries.AddPlain(dwtest::SmallFrenchData(20));
  dwsinger2::FrenchTextAnalyzer analyzer;
  if (!analyzer.Load(entries.Dictionary(), false)) {
    state.SkipWithError("the French data did not load");
    return;
  }
  std::string letters;
  while (letters.size() < 200) letters += "bcdfghjkmnpqrstvwxz";
  // Whole 19-letter runs overshoot: eleven make 209, cut here to 200.
  letters.resize(200);
  for (auto _ : state) {
    // A new text each pass keeps earlier results out of the input, so building it is timed too.
    dwsinger2::StructuredText text;
    text.data_manager.InsertWord(0, letters, false, false);
    benchmark::DoNotOptimize(analyzer.Analyze(text, nullptr));
  }
}
BENCHMARK(BM_FrenchAnalyzeUnknownLetters);

}  // namespace
