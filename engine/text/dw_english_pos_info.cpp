/*
 * Presents the words of a text as a flat list of tagging units that read and write attributes
 * directly on those words. Set makes one unit of an ordinary word and one of each known symbol in
 * a mark word, so several units may share a word. Units keep references to the word and the id
 * maps, so both must outlive the list and the words must not move in memory.
 */
#include "engine/text/dw_english_pos_info.h"

#include <string>

#include "engine/text/dw_text_attribute.h"

namespace dwsinger2 {

namespace {

using Word = StructuredText::Word;

// The attribute work shared by both kinds of unit.
class PosUnitBase : public IEnglishPosUnit {
 public:
  PosUnitBase(Word& word, const IStringIdMapper& detailed_map, const IStringIdMapper& pos_map,
              const IStringIdMapper& class_map)
      : word_(word), detailed_map_(detailed_map), pos_map_(pos_map), class_map_(class_map) {}

  void SetDetailedPosId(unsigned long id) override { SetTag(Attribute_en_US::DETAILED_POS, detailed_map_, id); }
  unsigned long GetDetailedPosId() const override { return GetTag(Attribute_en_US::DETAILED_POS, detailed_map_); }
  void SetPosId(unsigned long id) override { SetTag(Attribute::POS, pos_map_, id); }
  unsigned long GetPosId() const override { return GetTag(Attribute::POS, pos_map_); }
  void SetWordClassId(unsigned long id) override { SetTag(Attribute::WORD_CLASS, class_map_, id); }
  unsigned long GetWordClassId() const override { return GetTag(Attribute::WORD_CLASS, class_map_); }

  // For a mark unit this ends the phrase at the whole mark word, not at the single symbol.
  void SetPhraseBreakFlag() override { word_.controller->SetEndOfAcousticPhrase(&word_, true); }

  unsigned char GetPhraseBreakType() const override {
    // 0 means the boundary is still open; once fixed, 1 is a break and 2 the lack of one.
    if (!word_.controller->IsAcousticPhraseBoundaryFixed(&word_)) return 0;
    return word_.controller->IsEndOfAcousticPhrase(&word_) ? 1 : 2;
  }

 protected:
  Word& word_;

 private:
  unsigned long GetTag(const char* name, const IStringIdMapper& map) const {
    // The word stores the tag as text, and the id is looked up afresh on each call.
    return map.GetId(StructuredText::GetAttribute(word_, name));
  }

  void SetTag(const char* name, const IStringIdMapper& map, unsigned long id) {
    // A tag the map already knows is kept, so a preset tag wins over the analyser's choice. Where
    // units share a mark word, the first to write a known tag decides for the others.
    if (GetTag(name, map) == IStringIdMapper::INVALID_ID) word_.SetAttribute(name, map.GetString(id));
  }

  const IStringIdMapper& detailed_map_;
  const IStringIdMapper& pos_map_;
  const IStringIdMapper& class_map_;
};

// A word that is not a mark.
class WordPosUnit final : public PosUnitBase {
 public:
  using PosUnitBase::PosUnitBase;

  std::string GetWordText() const override { return word_.text; }
  unsigned long GetWordId() const override { return word_.word_id; }
  unsigned long GetLastValidPartId() const override {
    // Searched from the end: part ids 5, 8, INVALID_ID give 8.
    for (auto part = word_.parts.rbegin(); part != word_.parts.rend(); ++part) {
      if (part->id != IStringIdMapper::INVALID_ID) return part->id;
    }
    return IStringIdMapper::INVALID_ID;
  }
};

// One known symbol inside a mark word.
class MarkPosUnit final : public PosUnitBase {
 public:
  MarkPosUnit(Word& word, unsigned long mark_id, const IStringIdMapper& detailed_map, const IStringIdMapper& pos_map,
              const IStringIdMapper& class_map)
      : PosUnitBase(word, detailed_map, pos_map, class_map), mark_id_(mark_id) {}

  std::string GetWordText() const override { return std::string(); }
  unsigned long GetWordId() const override { return mark_id_; }
  // Same as the word id, so a lookup by part finds the same entry as a lookup by word.
  unsigned long GetLastValidPartId() const override { return mark_id_; }

 private:
  unsigned long mark_id_;
};

}  // namespace

EnglishPosInfo::~EnglishPosInfo() { Clear(); }

void EnglishPosInfo::Clear() {
  while (!units_.empty()) units_.pop_back();
}

void EnglishPosInfo::Set(StructuredText& text, const IStringIdMapper& detailed_map, const IStringIdMapper& pos_map,
                         const IStringIdMapper& class_map) {
  Clear();
  StructuredText::DataManager& data = text.data_manager;
  for (unsigned long i = 0; i < data.GetNumWords(); ++i) {
    Word& word = data.GetWord(i);
    if (!word.is_mark) {
      units_.push_back(std::make_unique<WordPosUnit>(word, detailed_map, pos_map, class_map));
      continue;
    }
    const std::string& symbols = word.text;
    for (std::string::size_type begin = 0; begin < symbols.size();) {
      std::string::size_type length = symbols.size() - begin;
      unsigned long id = IStringIdMapper::INVALID_ID;
      // The longest known symbol wins. If "..." and "." are both known, "...!" is tried at length
      // 4, matches at 3 and gives one unit, not three.
      for (; length > 0; --length) {
        id = mark_mapper_.GetId(symbols.substr(begin, length));
        if (id != IStringIdMapper::INVALID_ID) break;
      }
      if (length == 0) {
        // Nothing known starts here, so one char is skipped without a unit; a mark word with no
        // known symbol adds none at all.
        ++begin;
        continue;
      }
      units_.push_back(std::make_unique<MarkPosUnit>(word, id, detailed_map, pos_map, class_map));
      // Matching resumes after the symbol, so symbols never overlap.
      begin += length;
    }
  }
}

}  // namespace dwsinger2
