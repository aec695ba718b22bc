#pragma once

#include <cstddef>

#include "engine/foundation/dw_shared_load_cache.h"
#include "engine/synthesis/api/dw_analyzer.h"

namespace dwsinger2::detail {

// The process's loaded analysers, by what they were loaded from.
SharedLoadCache<DWAnalyzer::Shared>& SharedAnalyzers();

// What tests see of the dictionaries the analysers share.
struct SharedAnalyzerInternals {
  static const void* Dictionaries(const DWAnalyzer& analyzer) { return analyzer.analyzer_.get(); }
  static std::size_t AnalyzersHeld() { return SharedAnalyzers().GetSize(); }
};

}  // namespace dwsinger2::detail
