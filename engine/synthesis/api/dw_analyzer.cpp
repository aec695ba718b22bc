#include "engine/synthesis/api/dw_analyzer.h"

#include "engine/foundation/dw_status_code.h"
#include "engine/score/dw_singer_analyzer.h"
#include "engine/score/dw_singer_score.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_score.h"

namespace dwsinger2 {
namespace {

// The analyser's answer as a status number; anything it throws is an unknown error.
template <typename Action>
unsigned long Answer(Action&& action) {
  try {
    return action() ? StatusCode(StatusCode::CODE_SUCCESS).ToNumber()
                    : StatusCode(StatusCode::CODE_INVALID_INPUT_ERROR).ToNumber();
  } catch (...) {
    return StatusCode(StatusCode::CODE_UNKNOWN_ERROR).ToNumber();
  }
}

}  // namespace

DWAnalyzer::DWAnalyzer() : analyzer_(std::make_unique<SingerAnalyzer>()) {}

DWAnalyzer::~DWAnalyzer() = default;

unsigned long DWAnalyzer::Load(const std::string& languages, const std::string& dictionary_directory,
                               const std::string& configuration_path) {
  return Answer([&] { return analyzer_->Load(languages, dictionary_directory, configuration_path); });
}

unsigned long DWAnalyzer::Load(const std::string& languages, const std::vector<Resource>& dictionaries,
                               const unsigned char* configuration, size_t configuration_size) {
  return Answer([&] { return analyzer_->Load(languages, dictionaries, configuration, configuration_size); });
}

unsigned long DWAnalyzer::Analyze(const DWScore& score, DWAnalyzedScore& analyzed) const {
  return Answer([&] {
    // Each note's first phoneme carries its begin and its last phoneme its end.
    ScoreLabelMaker::LabelOutputOptions options;
    options.monophone_ = false;
    options.overwrite_enable_flag_ = OVERWRITE_ENABLE;
    options.time_output_ = 2;
    return analyzer_->Analyze(*score.score_, *analyzed.score_, options, false, false);
  });
}

void DWAnalyzer::Clear() { analyzer_->Clear(); }

}  // namespace dwsinger2
