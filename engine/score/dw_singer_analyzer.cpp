/*
 * Runs a score through a ScoreLabelMaker built on the loaded converters and delivers the result as
 * a label, as an analysed score with flag texts, or as text lines. The three Analyze forms share
 * AnalyzeLabel, which makes a new maker for each call, so no score data stays behind in the
 * analyser. Loading takes the configuration first because SetLanguages is given it, and the
 * analyses later hand the same configuration to the maker.
 */
#include "engine/score/dw_singer_analyzer.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream_dictionary.h"
#include "engine/score/dw_label_format.h"
#include "engine/score/dw_score_pronunciation_editor.h"

namespace dwsinger2 {
namespace {

constexpr double UNITS_PER_SECOND = 10000000.0;

// A time in units of 100 ns, -1 when unset; a time beyond the 64-bit range prints as its limit.
std::string TimeText(double seconds) {
  // Written as a negated comparison so that NaN also counts as unset; `seconds < 0.0` would let it
  // through to the cast.
  if (!(seconds >= 0.0)) return "-1";
  // The added half rounds to the nearest unit: 0.00000016 s is 1.6 units, becomes 2.1 and prints
  // as "2".
  const double units = seconds * UNITS_PER_SECOND + 0.5;
  constexpr auto max_units = std::numeric_limits<int64_t>::max();
  // The 64-bit maximum rounds up to 2^63 as a double, which no longer fits the integer type, so
  // equality has to be caught here as well.
  if (units >= static_cast<double>(max_units)) return std::to_string(max_units);
  return std::to_string(static_cast<int64_t>(units));
}

// The number a vowel's syllable information carries: "xx" and other text without digits give 0,
// and of a two-character text only the second character counts.
unsigned long FlagNumber(std::string info) {
  // "12" gives 2 and "xx" is cut to "x", which atoi reads as 0; "123" is not cut and gives 123.
  if (info.size() == 2) info.erase(0, 1);
  return static_cast<unsigned long>(static_cast<int64_t>(std::atoi(info.c_str())));
}

}  // namespace

SingerAnalyzer::SingerAnalyzer() : SingerAnalyzer(DefaultLanguageRows()) {}

// The two extractors are created from label_analyzer_, so that member must stay declared before
// them in the class.
SingerAnalyzer::SingerAnalyzer(std::vector<LanguageRow> rows)
    : converter_(std::move(rows)),
      label_analyzer_(LabelFormat::SINGER),
      phoneme_type_(LabelContextExtractor::Create(label_analyzer_, "", "@")),
      language_dependent_info_(LabelContextExtractor::Create(label_analyzer_, "|", "/C:")) {}

bool SingerAnalyzer::Load(const std::string& languages, const std::string& dictionary_directory,
                          const std::string& configuration_path) {
  // A configuration that has loaded stays in place even when setting up the languages then fails.
  if (!configuration_path.empty() && !configuration_.Load(configuration_path)) return false;
  try {
    return converter_.SetLanguages(languages, dictionary_directory, configuration_);
  } catch (const std::exception&) {
    return false;
  }
}

bool SingerAnalyzer::Load(const std::string& languages, const std::vector<MemoryResource>& dictionaries,
                          const unsigned char* configuration, size_t configuration_size) {
  // Each stream has its own heap allocation, so the references given to the dictionary stay valid
  // while the vector grows. Declared before the dictionary, the streams also outlive it.
  std::vector<std::unique_ptr<ConstMemoryStream>> streams;
  StreamDictionary dictionary;
  for (const auto& [name, bytes, size] : dictionaries) {
    streams.push_back(std::make_unique<ConstMemoryStream>(bytes, size));
    dictionary.Add(name, *streams.back());
  }
  try {
    if (configuration != nullptr) {
      ConstMemoryStream stream(configuration, configuration_size);
      if (!configuration_.LoadFromStream(stream)) return false;
    }
    return converter_.SetLanguages(languages, dictionary, configuration_);
  } catch (const std::exception&) {
    return false;
  }
}

void SingerAnalyzer::Clear() {
  converter_.Clear();
  configuration_.Clear();
}

bool SingerAnalyzer::AnalyzeLabel(const IScoreWriter& score, AnalyzedLabel& label,
                                  const ScoreLabelMaker::LabelOutputOptions& options, bool keep_rests_whole,
                                  bool remove_pronunciations) const {
  label.Clear();
  // The maker's flag has the opposite sense of `keep_rests_whole`, hence the negation.
  ScoreLabelMaker maker(converter_, !keep_rests_whole);
  if (!maker.SetConfiguration(configuration_)) return false;
  // A score the converters or the label maker cannot take fails as a whole; the output is appended
  // only once every label has been made.
  try {
    if (remove_pronunciations) {
      // The editor takes in the score and is changed in its place, so the caller's score keeps its
      // pronunciations.
      ScorePronunciationEditor editor;
      editor << score;
      editor.RemovePronunciation(converter_);
      maker << editor;
    } else {
      maker << score;
    }
    // Fix comes after the last event of the score and before any label is output.
    maker.Fix();
    maker.OutputLabel(label, options);
  } catch (const std::exception&) {
    label.Clear();
    return false;
  }
  return true;
}

bool SingerAnalyzer::Analyze(const IScoreWriter& score, AnalyzedLabel& label,
                             const ScoreLabelMaker::LabelOutputOptions& options, bool keep_rests_whole,
                             bool remove_pronunciations) const {
  return AnalyzeLabel(score, label, options, keep_rests_whole, remove_pronunciations);
}

bool SingerAnalyzer::Analyze(const IScoreWriter& score, SingerAnalyzedScore& analyzed,
                             const ScoreLabelMaker::LabelOutputOptions& options, bool keep_rests_whole,
                             bool remove_pronunciations) const {
  analyzed.Clear();
  const bool result = AnalyzeLabel(score, analyzed.label_, options, keep_rests_whole, remove_pronunciations);
  // Clear has emptied the extractors, so they are rebuilt even after a failed analysis. The label
  // is empty then, SetFlagStrings has nothing to visit and returns true, and `result` carries the
  // failure.
  analyzed.Update(label_analyzer_);
  return SetFlagStrings(analyzed) && result;
}

bool SingerAnalyzer::SetFlagStrings(SingerAnalyzedScore& analyzed) const {
  const AnalyzedLabel& label = analyzed.label_;
  std::vector<std::string>& flags = analyzed.GetFlagStrings();
  // Relies on the list having been cleared: resize keeps existing texts, and phonemes that are not
  // vowels are skipped below without being reset.
  flags.resize(label.GetNumPhonemes());
  for (size_t i = 0; i < label.GetNumPhonemes(); ++i) {
    const AnalyzedContext& context = label.GetContext(i);
    if (phoneme_type_.Extract(context) != ScorePhonemeInfo::TYPE_VOWEL) continue;
    const unsigned long number = FlagNumber(language_dependent_info_.Extract(context));
    if (!converter_.GetLanguageDependentFlagStr(number, label.GetLanguage(i), flags[i])) return false;
  }
  return true;
}

bool SingerAnalyzer::Analyze(const IScoreWriter& score, LabelStrings& lines,
                             const ScoreLabelMaker::LabelOutputOptions& options, bool keep_rests_whole,
                             bool remove_pronunciations) const {
  AnalyzedLabel label;
  if (!AnalyzeLabel(score, label, options, keep_rests_whole, remove_pronunciations)) return false;
  for (size_t i = 0; i < label.GetNumPhonemes(); ++i) {
    std::string text;
    if (options.monophone_) {
      // The first field of a context is the phoneme itself.
      text = label.GetContext(i)[0];
    } else {
      label_analyzer_.RevertContextToString(label.GetContext(i), text);
    }
    if (options.time_output_ != 0) {
      // A phoneme from 0.5 s to 1.25 s gets the prefix "5000000 12500000 ".
      text = TimeText(label.GetBeginTime(i)) + " " + TimeText(label.GetEndTime(i)) + " " + text;
    }
    lines.Add(text);
  }
  return true;
}

}  // namespace dwsinger2
