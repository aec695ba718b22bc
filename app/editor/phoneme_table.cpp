/*
 * Loads a text file into a map from the first word of a line to the words after it, and looks
 * entries up by that word.
 */
#include "app/editor/phoneme_table.h"

#include <fstream>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The line cut at every blank; a run of blanks leaves empty words between them. An empty line has no words.
std::vector<std::string> CutAtBlanks(const std::string& line) {
  std::vector<std::string> words;
  if (line.empty()) return words;
  size_t start = 0;
  // The loop runs one step past the end, so the last word is cut like the others: "a  b" gives
  // "a", "" and "b".
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && !IsBlank(line[i])) continue;
    words.push_back(line.substr(start, i - start));
    start = i + 1;
  }
  return words;
}

}  // namespace

PhonemeTable::~PhonemeTable() { clear(); }

void PhonemeTable::clear() { table_.clear(); }

bool PhonemeTable::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Cleared only once the file is open, so a path that cannot be opened leaves the old table in
  // place.
  clear();
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> words = CutAtBlanks(line);
    if (words.empty()) continue;
    if (words.size() == 1 || table_.count(words.front()) != 0) return false;
    std::string key = std::move(words.front());
    words.erase(words.begin());
    table_.emplace(std::move(key), std::make_unique<std::vector<std::string>>(std::move(words)));
  }
  return true;
}

// The table keeps ownership of the result, so the pointer must not be used after clear() or a
// later Load.
const std::vector<std::string>* PhonemeTable::Find(const std::string& key) const {
  const auto found = table_.find(key);
  return found == table_.end() ? nullptr : found->second.get();
}
