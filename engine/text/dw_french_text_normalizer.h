#pragma once

#include <map>
#include <string>

#include "engine/foundation/dw_configuration.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// Replaces single UTF-8 characters of French text by their plain forms, from the table of the
// configuration key "NORMALIZATION_RULES" ("from:to,from:to").
class FrenchTextNormalizer {
 public:
  static constexpr const char* NORMALIZATION_RULES = "NORMALIZATION_RULES";

  FrenchTextNormalizer() = default;
  virtual ~FrenchTextNormalizer() { Clear(); }

  // Rebuilds the table. False for an empty value, a rule that is not one source and one target, or a
  // source given twice; the rules before the failure stay.
  bool SetConfiguration(const Configuration& configuration);
  // Normalises every word's text and empties its parts. False at a word whose last character is cut
  // short; that word and the ones after it are left as they were.
  bool Analyze(StructuredText& text) const;
  void Clear() { table_.clear(); }

 private:
  std::map<std::string, std::string> table_;
};

}  // namespace dwsinger2
