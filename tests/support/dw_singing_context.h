#pragma once

#include <string>

#include "engine/score/dw_label_analyzer.h"

namespace dwtest {

// The singing label context of a phoneme between two others, in the first of two one-phoneme syllables.
dwsinger2::AnalyzedContext SingingContext(const std::string& previous, const std::string& current,
                                          const std::string& next);

}  // namespace dwtest
