#pragma once

#include <memory>
#include <vector>

#include "engine/foundation/dw_string_id_mapper.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// One tagging position of a sentence: a word, or one symbol of a mark word. Tags and phrase breaks
// are written straight into the word's attributes and the text's acoustic phrases.
class IEnglishPosUnit {
 public:
  virtual ~IEnglishPosUnit() = default;
  virtual std::string GetWordText() const = 0;
  // The id in the word map.
  virtual unsigned long GetWordId() const = 0;
  // The id of the last word part that has one; 0 when none does.
  virtual unsigned long GetLastValidPartId() const = 0;
  // Each Set writes the tag of `id` only while the word has no known tag of that kind: the first
  // value set wins.
  virtual void SetDetailedPosId(unsigned long id) = 0;
  virtual unsigned long GetDetailedPosId() const = 0;
  virtual void SetPosId(unsigned long id) = 0;
  virtual unsigned long GetPosId() const = 0;
  virtual void SetWordClassId(unsigned long id) = 0;
  virtual unsigned long GetWordClassId() const = 0;
  // Ends an acoustic phrase after the word.
  virtual void SetPhraseBreakFlag() = 0;
  // 0 when the word's acoustic-phrase boundary is not fixed, else 1 when it ends a phrase and 2 when not.
  virtual unsigned char GetPhraseBreakType() const = 0;
};

// The tagging units of one sentence. The units point into the text: they must not outlive it nor
// survive the insertion or deletion of words.
class EnglishPosInfo {
 public:
  // `mark_mapper` recognises the punctuation symbols inside mark words; it is not owned.
  explicit EnglishPosInfo(const IStringIdMapper& mark_mapper) : mark_mapper_(mark_mapper) {}
  EnglishPosInfo(const EnglishPosInfo&) = delete;
  EnglishPosInfo& operator=(const EnglishPosInfo&) = delete;
  virtual ~EnglishPosInfo();

  // Rebuilds the units: one per word that is not a mark, and one per known symbol of each mark word,
  // found by greedy longest match. The three maps name detailed tags, coarse tags and word classes.
  void Set(StructuredText& text, const IStringIdMapper& detailed_map, const IStringIdMapper& pos_map,
           const IStringIdMapper& class_map);
  // Deletes the units, from the last to the first.
  void Clear();

  unsigned long GetNumUnits() const { return units_.size(); }
  IEnglishPosUnit& GetUnit(unsigned long index) { return *units_.at(index); }
  const IEnglishPosUnit& GetUnit(unsigned long index) const { return *units_.at(index); }

 private:
  const IStringIdMapper& mark_mapper_;
  std::vector<std::unique_ptr<IEnglishPosUnit>> units_;
};

}  // namespace dwsinger2
