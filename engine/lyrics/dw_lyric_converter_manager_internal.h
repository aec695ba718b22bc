#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/score/dw_analysis_language.h"

namespace dwsinger2::detail {

// The languages of a comma-separated list, in order and not de-duplicated. A token is a language code
// ("ja_JP", "en-US", "ko") or a run of letter codes ("j", "e", "c", "t", "k", "f"); blanks around
// tokens and empty tokens are skipped. Nothing for a malformed list.
std::optional<std::vector<AnalysisLanguage>> AnalyzeLanguages(const std::string& languages);

}  // namespace dwsinger2::detail
