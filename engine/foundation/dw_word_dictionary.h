#pragma once

#include <string>

#include "engine/foundation/dw_id_table.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_streamable_string_list.h"
#include "engine/foundation/dw_string_id_mapper.h"
#include "engine/foundation/dw_string_id_tree.h"

namespace dwsinger2 {

// Pronunciation dictionary: for a word id, the word's candidates in dictionary order, each with a
// pronunciation and a set of named options. Text lines read: word [pronunciation] name=value,...
class WordDictionary : public IStreamReadable, public IStreamWritable {
 public:
  // One candidate; valid while the dictionary is unchanged.
  class Candidate {
   public:
    Candidate(const WordDictionary& dictionary, IdTable::Result result)
        : dictionary_(&dictionary), result_(result) {}
    virtual ~Candidate() = default;
    const char* GetPronunciation() const;
    unsigned short GetNumOptions() const;
    // The value of the named option; the empty text when the candidate has no such option.
    const char* GetOption(const std::string& name) const;

   private:
    const WordDictionary* dictionary_;
    IdTable::Result result_;
  };

  // The candidates of one word; valid while the dictionary is unchanged.
  class CandidateList {
   public:
    CandidateList(const WordDictionary& dictionary, IdTable::ResultList results)
        : dictionary_(&dictionary), results_(results) {}
    virtual ~CandidateList() = default;
    unsigned long Size() const { return results_.Size(); }
    // Throws std::out_of_range for an index not below the size.
    Candidate GetCandidate(unsigned long i) const { return Candidate(*dictionary_, results_.GetResult(i)); }

   private:
    const WordDictionary* dictionary_;
    IdTable::ResultList results_;
  };

  WordDictionary() = default;
  void Clear();

  // False when the file cannot be opened or cannot be read.
  bool LoadFromAsciiFile(const std::string& path, IStringIdMapper& words);
  // Word ids come from the mapper's Add. False for a malformed line or options that do not parse;
  // what was added before the failure stays.
  bool LoadFromStream(IInputStream& stream, IStringIdMapper& words);
  // Adds one candidate to the word with the options parsed from "name=value,..." text.
  bool AddEntry(unsigned long word_id, unsigned long pronunciation_index, const std::string& options);

  CandidateList GetCandidateList(unsigned long word_id) const;
  const std::string& GetHeader() const { return header_; }

  // Refuses results that refer beyond the pronunciations, option lists or option texts; the
  // dictionary is left empty after any failure.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  void Validate() const;

  std::string header_;
  StreamableStringList pronunciations_;
  IdTable words_;
  IdTable options_;
  StringIdTree option_texts_;
};

}  // namespace dwsinger2
