/*
 * Measures two costs of label handling: asking 2000 questions of each of 10000 contexts, and
 * analysing 100000 label strings. Contexts and questions come from generators with fixed seeds, so
 * each run works on the same data. Both benchmarks prepare their input before the timed loop, and
 * the second turns generated contexts into strings first, so that the analyzer reads text it wrote
 * itself.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_format.h"
#include "engine/score/dw_label_pattern_pool.h"
#include "engine/score/dw_question_table.h"

namespace dwsinger2 {
namespace {

const char* const PHONEMES[] = {"a", "i", "u", "e", "o", "k", "s", "t", "n", "h", "m", "y", "r", "w", "N",
                                "g", "z", "d", "b", "p", "ch", "ts", "sh", "j", "f", "v", "cl", "br", "pau", "sil"};
const char* const PITCHES[] = {"C4", "D4", "E4", "F4", "G4", "A4", "Bb4", "B3", "xx"};

// Singing labels with random phonemes, pitches and small counts in the other fields.
std::vector<AnalyzedContext> MakeContexts(size_t count) {
  // The raw generator output is reduced with %, since a standard distribution may give other
  // values with another library.
  std::mt19937 random(7);
  auto pick = [&random](const auto& table) { return table[random() % std::size(table)]; };
  std::vector<AnalyzedContext> contexts(count);
  for (AnalyzedContext& context : contexts) {
    context.Resize(118);
    // Every field first gets a number from 0 to 19; the two loops below then overwrite the phoneme
    // and pitch fields, so they must come after.
    for (size_t i = 0; i < 118; ++i) context.Set(i, std::to_string(random() % 20));
    for (size_t i = 1; i <= 5; ++i) context.Set(i, pick(PHONEMES));
    for (size_t i : {31, 40, 100}) context.Set(i, pick(PITCHES));
  }
  return contexts;
}

// Questions about phonemes, phoneme classes, pitches and counts, as a voice's question set has them.
void AddQuestions(QuestionTable& table, size_t count) {
  const char* const PHONEME_PLACES[] = {"*^%s-*", "*-%s+*", "*+%s=*", "%s@*", "*=%s_*"};
  std::mt19937 random(11);
  char pattern[64];
  // The loop ends when the table reports `count` questions, not after `count` rounds; `q` only
  // rotates the kinds, two rounds in four going to phoneme classes.
  for (size_t q = 0; table.GetQuestionCount() < count; ++q) {
    std::string text;
    switch (q % 4) {
      case 0:
      case 1: {
        // A class of up to eight phonemes at one place.
        const char* place = PHONEME_PLACES[random() % std::size(PHONEME_PLACES)];
        for (size_t k = 0, n = 1 + random() % 8; k < n; ++k) {
          std::snprintf(pattern, sizeof(pattern), place, PHONEMES[random() % std::size(PHONEMES)]);
          // The comma precedes every pattern but the first, so three phonemes give three quoted
          // patterns with two commas between them.
          text += std::string(k == 0 ? "" : ",") + "\"" + pattern + "\"";
        }
        break;
      }
      case 2:
        std::snprintf(pattern, sizeof(pattern), "*/E:%s]*", PITCHES[random() % std::size(PITCHES)]);
        text = std::string("\"") + pattern + "\"";
        break;
      default:
        std::snprintf(pattern, sizeof(pattern), "*/B:%u_*", static_cast<unsigned>(random() % 10));
        text = std::string("\"") + pattern + "\",\"*/B:1?_*\"";
        break;
    }
    table.AddQuestion(text + "}");
  }
}

void BM_QuestionTableMatch(benchmark::State& state) {
  const LabelAnalyzer analyzer(LabelFormat::SINGER);
  LabelPatternPool pool(analyzer);
  QuestionTable table(pool);
  AddQuestions(table, 2000);
  const std::vector<AnalyzedContext> contexts = MakeContexts(10000);
  for (auto _ : state) {
    size_t matches = 0;
    for (const AnalyzedContext& context : contexts) {
      // The bound must not exceed the number given to AddQuestions, as `q` indexes the table.
      for (unsigned int q = 0; q < 2000; ++q) matches += table.Match(q, context) ? 1 : 0;
    }
    benchmark::DoNotOptimize(matches);
  }
  // An item is one question asked of one context, 20 million per iteration.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2000 * 10000);
}
BENCHMARK(BM_QuestionTableMatch)->Unit(benchmark::kMillisecond);

void BM_AnalyzeSingerLabels(benchmark::State& state) {
  const LabelAnalyzer analyzer(LabelFormat::SINGER);
  std::vector<std::string> labels;
  for (const AnalyzedContext& context : MakeContexts(100000)) {
    analyzer.RevertContextToString(context, labels.emplace_back());
  }
  AnalyzedContext context;
  for (auto _ : state) {
    for (const std::string& label : labels) {
      const bool fits = analyzer.Analyze(label, context);
      benchmark::DoNotOptimize(fits);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(labels.size()));
}
BENCHMARK(BM_AnalyzeSingerLabels)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dwsinger2
