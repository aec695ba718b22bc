#pragma once

#include <string>
#include <vector>

namespace dwtest {

// The eight bytes of a double, most significant first.
std::string BigEndianDouble(double value);

// A binary CSTR n-gram file: "NgramBin_2", the order, the two vocabulary lines, then every value as a
// big-endian double (negative values being run lengths).
std::string CstrNgramBinary(unsigned long order, const std::vector<std::string>& context,
                            const std::vector<std::string>& predicted, const std::vector<double>& values);

}  // namespace dwtest
