#pragma once

#include <string>
#include <vector>

namespace dwtest {

// The twelve columns of the syllable estimator's feature row for `letters`, joined without separators:
// the first six letters and the last six, right-aligned, "-" in the empty columns.
std::string SyllableRow(const std::string& letters);

// A syllable model whose label for the row of each of `words` is that row (SyllableRow), and "-" for
// any other row.
std::string EchoSyllableModel(const std::vector<std::string>& words);

// A syllable model that labels every row `label`.
std::string ConstantSyllableModel(const std::string& label);

}  // namespace dwtest
