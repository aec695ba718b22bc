#include "app/editor/phoneme_table.h"

#include <fstream>
#include <sstream>

PhonemeTable::~PhonemeTable() { clear(); }

void PhonemeTable::clear() { table_.clear(); }

bool PhonemeTable::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  clear();
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    auto phonemes = std::make_unique<std::vector<std::string>>();
    for (std::string phoneme; words >> phoneme;) phonemes->push_back(phoneme);
    if (phonemes->empty() || table_.count(key) != 0) return false;
    table_.emplace(std::move(key), std::move(phonemes));
  }
  return true;
}

const std::vector<std::string>* PhonemeTable::Find(const std::string& key) const {
  const auto found = table_.find(key);
  return found == table_.end() ? nullptr : found->second.get();
}
