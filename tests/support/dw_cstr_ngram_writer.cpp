/*
 * Builds an n-gram file as three text lines followed directly by raw eight-byte values. Values are
 * written in the order given, and their number is not checked against the order or the
 * vocabularies.
 */
#include "tests/support/dw_cstr_ngram_writer.h"

#include <algorithm>
#include <cstring>

namespace dwtest {

namespace {

std::string JoinWords(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

}  // namespace

std::string BigEndianDouble(double value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  // Relies on a little-endian machine: there 1.0 ends in F0 3F in memory, and reversing puts 3F F0
  // first.
  std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

std::string CstrNgramBinary(unsigned long order, const std::vector<std::string>& context,
                            const std::vector<std::string>& predicted, const std::vector<double>& values) {
  std::string file =
      "NgramBin_2 " + std::to_string(order) + "\n" + JoinWords(context) + "\n" + JoinWords(predicted) + "\n";
  for (double value : values) file += BigEndianDouble(value);
  return file;
}

}  // namespace dwtest
