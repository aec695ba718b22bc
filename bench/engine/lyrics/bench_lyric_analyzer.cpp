/*
 * Times LyricAnalyzer::Convert on one run of English words and fits how the time grows with the
 * number of words. The notes and the scripted analyser's matching answer are built once, before
 * the loop. Each iteration converts a fresh copy of the notes, made while the timer is paused.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/lyrics/dw_lyric_analyzer.h"
#include "tests/support/dw_fake_language_info.h"
#include "tests/support/dw_fake_lyrics.h"
#include "tests/support/dw_scripted_text_analyzer.h"

namespace {

using dwtest::FakeNote;
using dwtest::ScriptedTextAnalyzer;

// One run of `range` English words, every other word over two notes; the analyser answers at once, so
// the time is the converter's own grouping, matching, spreading and writing.
void BM_ConvertOneRun(benchmark::State& state) {
  const auto word_count = static_cast<size_t>(state.range(0));
  std::vector<FakeNote> pattern;
  std::vector<ScriptedTextAnalyzer::Word> analysed;
  for (size_t i = 0; i < word_count; ++i) {
    // Even words take two notes and odd words one, so 50 words make 75 notes. The two-note word is
    // answered with two syllables, split by the bar, and the one-note word with one.
    if (i % 2 == 0) {
      pattern.emplace_back("hel", dwsinger2::AnalysisLanguage::ENGLISH);
      pattern.back().Syllabic(dwsinger2::ScoreSyllabic::BEGIN);
      pattern.emplace_back("lo", dwsinger2::AnalysisLanguage::ENGLISH);
      pattern.back().Syllabic(dwsinger2::ScoreSyllabic::END);
      analysed.push_back({"hello", "hh,ah|l,ow", {"0", "3"}});
    } else {
      pattern.emplace_back("world", dwsinger2::AnalysisLanguage::ENGLISH);
      analysed.push_back({"world", "w,er,l,d", {"3"}});
    }
  }
  ScriptedTextAnalyzer analyzer;
  analyzer.Answer(analysed);
  const dwtest::FakeLanguageInfo info;
  const dwsinger2::LyricAnalyzer converter(analyzer, info);
  for (auto _ : state) {
    state.PauseTiming();
    // Convert writes into the notes, so each iteration starts from an unconverted copy. The
    // pointers refer to that copy and have to be collected again with it.
    std::vector<FakeNote> notes = pattern;
    std::vector<dwsinger2::IConvertable*> pointers = dwtest::Pointers(notes);
    state.ResumeTiming();
    benchmark::DoNotOptimize(converter.Convert("utf-8", pointers.begin(), pointers.end()));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ConvertOneRun)->Arg(50)->Arg(200)->Arg(1000)->Complexity();

}  // namespace
