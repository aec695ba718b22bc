#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dwsinger2 {

// A sentence as the text analysers see it: words, each with syllables of phonemes, and three
// independent partitions of the words into linguistic phrases, acoustic phrases and utterances.
class StructuredText {
 public:
  // Free string attributes of a word, syllable or phrase, ordered by name.
  class AttributeData {
   public:
    virtual ~AttributeData() = default;

    // The value of `name`, or null when the attribute is absent.
    const std::string* GetAttribute(const std::string& name) const;
    // Inserts `name` or replaces its value.
    void SetAttribute(const std::string& name, const std::string& value);
    void UnsetAttribute(const std::string& name);
    // Replaces the contents of `names` (and `*values`) with every attribute in ascending name order.
    void GetAttributes(std::vector<std::string>& names, std::vector<std::string>* values = nullptr) const;
    // Copies every attribute of `other`; with `overwrite` false only names absent here.
    void CopyAttributesFrom(const AttributeData& other, bool overwrite);

    std::map<std::string, std::string> attributes;
  };

  class Phoneme {
   public:
    static constexpr const char* TYPE_UNKNOWN = "xx";
    static constexpr const char* TYPE_SILENT = "s";
    static constexpr const char* TYPE_PAUSE = "p";
    static constexpr const char* TYPE_VOWEL = "v";
    static constexpr const char* TYPE_CONSONANT = "c";
    static constexpr const char* TYPE_BREAK = "b";
    static constexpr const char* SILENCE_PHONEME_STR = "sil";
    static constexpr const char* PAUSE_PHONEME_STR = "pau";

    Phoneme() = default;
    Phoneme(std::string phoneme_symbol, std::string phoneme_type)
        : phoneme(std::move(phoneme_symbol)), type(std::move(phoneme_type)) {}
    Phoneme(const Phoneme&) = default;
    Phoneme& operator=(const Phoneme&) = default;
    virtual ~Phoneme() = default;

    std::string phoneme;
    std::string type = TYPE_UNKNOWN;
  };

  class Syllable : public AttributeData {
   public:
    std::vector<Phoneme> phonemes;
  };

  class Word;

  // How a word reaches the phrase boundaries kept by its owner.
  class IDataController {
   public:
    virtual ~IDataController() = default;
    virtual bool IsEndOfLinguisticPhrase(const Word* word) const = 0;
    virtual void SetEndOfLinguisticPhrase(const Word* word, bool end) = 0;
    virtual bool IsLinguisticPhraseBoundaryFixed(const Word* word) const = 0;
    virtual bool IsEndOfAcousticPhrase(const Word* word) const = 0;
    virtual void SetEndOfAcousticPhrase(const Word* word, bool end) = 0;
    virtual bool IsAcousticPhraseBoundaryFixed(const Word* word) const = 0;
    virtual bool IsEndOfUtterance(const Word* word) const = 0;
    virtual void SetEndOfUtterance(const Word* word, bool end) = 0;
    virtual bool IsUtteranceBoundaryFixed(const Word* word) const = 0;
  };

  class Word : public AttributeData {
   public:
    // A piece of the word as the word separator cut it, with its id in the separator's word map.
    struct Part {
      std::string text;
      unsigned long id = 0;
    };

    Word(IDataController& owner, std::string word_text, bool mark, bool separated)
        : controller(&owner), text(std::move(word_text)), is_mark(mark), is_separated(separated) {}

    void PushBackPart(const std::string& part_text, unsigned long part_id) { parts.push_back({part_text, part_id}); }

    IDataController* controller;  // the owning DataManager; never null
    std::string text;
    unsigned long word_id = 0;
    bool is_mark;       // punctuation, symbols or blanks rather than a pronounceable word
    bool is_separated;  // kept as one unit by the word separators
    std::vector<Syllable> syllables;
    std::vector<Part> parts;
  };

  // A run of consecutive words; tied to the words only through its count.
  class Phrase : public AttributeData {
   public:
    explicit Phrase(unsigned long words) : num_words(words) {}

    unsigned long num_words;
    bool is_fixed = false;
  };

  // Owns the words and the three phrase partitions and keeps the partitions consistent:
  // each partition's counts add up to the word count, and every phrase holds at least one word.
  class DataManager final : public IDataController {
   public:
    enum PhraseList { LINGUISTIC_PHRASES, ACOUSTIC_PHRASES, UTTERANCES };

    DataManager() = default;
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;
    ~DataManager() override;

    // Deletes utterances, acoustic phrases, linguistic phrases and words, each from last to first.
    void Clear();

    // Inserts a new word before `index` (the word count appends). The word joins the phrase of the
    // word that followed it, or the last phrase when appended; the first word gets one phrase of each kind.
    Word& InsertWord(unsigned long index, const std::string& text, bool is_mark, bool is_separated);
    // Removes the word from its phrases (deleting phrases left empty), then destroys it.
    void DeleteWord(unsigned long index);

    unsigned long GetNumWords() const { return words_.size(); }
    Word& GetWord(unsigned long index);
    const Word& GetWord(unsigned long index) const;
    unsigned long GetWordIndex(const Word* word) const;

    unsigned long GetNumLinguisticPhrases() const { return linguistic_phrases_.size(); }
    unsigned long GetNumAcousticPhrases() const { return acoustic_phrases_.size(); }
    unsigned long GetNumUtterances() const { return utterances_.size(); }
    Phrase& GetLinguisticPhrase(unsigned long index);
    const Phrase& GetLinguisticPhrase(unsigned long index) const;
    Phrase& GetAcousticPhrase(unsigned long index);
    const Phrase& GetAcousticPhrase(unsigned long index) const;
    Phrase& GetUtterance(unsigned long index);
    const Phrase& GetUtterance(unsigned long index) const;
    unsigned long GetLinguisticPhraseIndex(const Phrase* phrase) const;
    unsigned long GetAcousticPhraseIndex(const Phrase* phrase) const;
    unsigned long GetUtteranceIndex(const Phrase* phrase) const;

    bool IsEndOfLinguisticPhrase(const Word* word) const override;
    void SetEndOfLinguisticPhrase(const Word* word, bool end) override;
    bool IsLinguisticPhraseBoundaryFixed(const Word* word) const override;
    bool IsEndOfAcousticPhrase(const Word* word) const override;
    void SetEndOfAcousticPhrase(const Word* word, bool end) override;
    bool IsAcousticPhraseBoundaryFixed(const Word* word) const override;
    bool IsEndOfUtterance(const Word* word) const override;
    void SetEndOfUtterance(const Word* word, bool end) override;
    bool IsUtteranceBoundaryFixed(const Word* word) const override;

    // The same questions by word index, on one of the three partitions.
    bool IsEndOfPhrase(unsigned long word_index, PhraseList list) const;
    // Splits the holding phrase after the word (end true) or merges it into the next phrase (end false).
    void SetEndOfPhrase(unsigned long word_index, bool end, PhraseList list);
    bool IsPhraseBoundaryFixed(unsigned long word_index, PhraseList list) const;
    unsigned long GetPhraseIndexFromWordIndex(unsigned long word_index, PhraseList list) const;

   private:
    using Phrases = std::vector<std::unique_ptr<Phrase>>;

    Phrases& List(PhraseList list);
    const Phrases& List(PhraseList list) const;

    std::vector<std::unique_ptr<Word>> words_;
    Phrases linguistic_phrases_;
    Phrases acoustic_phrases_;
    Phrases utterances_;
  };

  StructuredText() = default;
  StructuredText(const StructuredText&) = delete;
  StructuredText& operator=(const StructuredText&) = delete;
  virtual ~StructuredText();

  // The value of an attribute, or one shared empty string when it is absent.
  static const std::string& GetAttribute(const Phrase& phrase, const std::string& name);
  static const std::string& GetAttribute(const Word& word, const std::string& name);
  static const std::string& GetAttribute(const Syllable& syllable, const std::string& name);

  // First or last element, null when there is none; the word forms look only at the word's
  // first or last syllable.
  static Phoneme* GetFirstPhoneme(Syllable& syllable);
  static const Phoneme* GetFirstPhoneme(const Syllable& syllable);
  static Phoneme* GetLastPhoneme(Syllable& syllable);
  static const Phoneme* GetLastPhoneme(const Syllable& syllable);
  static Syllable* GetFirstSyllable(Word& word);
  static const Syllable* GetFirstSyllable(const Word& word);
  static Syllable* GetLastSyllable(Word& word);
  static const Syllable* GetLastSyllable(const Word& word);
  static Phoneme* GetFirstPhoneme(Word& word);
  static const Phoneme* GetFirstPhoneme(const Word& word);
  static Phoneme* GetLastPhoneme(Word& word);
  static const Phoneme* GetLastPhoneme(const Word& word);

  // The texts of all words joined with nothing between them.
  std::string GetText() const;

  // The next word that the word at `index` may be joined with, skipping blank mark words;
  // null when out of range, forbidden by a "_connectable_to_next" off flag, or at an acoustic phrase end.
  Word* FindConnectableWordForward(unsigned long index);
  const Word* FindConnectableWordForward(unsigned long index) const;
  // The previous word that may be joined with the word at `index`; throws std::out_of_range for
  // an index beyond the words.
  Word* FindConnectableWordBackward(unsigned long index);
  const Word* FindConnectableWordBackward(unsigned long index) const;

  DataManager data_manager;
  std::string no_connection_mark;  // marks, inside a word, a request not to join it with the next
};

}  // namespace dwsinger2
