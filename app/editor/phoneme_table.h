#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// The application's grapheme table: kana strings and the phonemes they are sung with, read from a text file of
// one entry per line (the key, then its phonemes, each after one blank: a run of blanks leaves empty words).
class PhonemeTable {
 public:
  virtual ~PhonemeTable();

  // Replaces the table by the file's entries. False when the file cannot be read, a line holds a single word, or
  // a key comes twice; the lines read before stay. Empty lines are skipped.
  bool Load(const std::string& path);
  void clear();

  // The phonemes of `key`; null when the table lacks it.
  const std::vector<std::string>* Find(const std::string& key) const;
  bool empty() const { return table_.empty(); }

 private:
  std::map<std::string, std::unique_ptr<std::vector<std::string>>> table_;
};
