/*
 * Finds the best tag sequence for a sentence by giving a beam-search decoder the lexicon's scored
 * tags for each unit, on top of a tag n-gram. Load or FromStream has to fill both tables and the
 * two special ids first. Analyze collects the whole sequence before it touches a unit.
 */
#include "engine/text/dw_english_pos_analyzer.h"

#include <limits>

#include "engine/foundation/dw_buffered_input_stream.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/text/dw_cstr_ngram_reader.h"

namespace dwsinger2 {

namespace {

constexpr unsigned long long ALL_ONES = std::numeric_limits<unsigned long long>::max();

}  // namespace

void EnglishPosAnalyzer::Clear() {
  ngrammar_.Clear();
  pos_table_.Clear();
  punc_id_ = 0;
  oov_id_ = 0;
}

bool EnglishPosAnalyzer::Load(const std::string& ngram_path, const std::string& lexicon_path, IStringIdMapper& word_map,
                              IStringIdMapper& tag_map) {
  Clear();
  bool loaded = false;
  try {
    InputFile lexicon(lexicon_path, InputFile::TYPE_BINARY);
    if (lexicon.IsValid()) {
      BufferedInputStream stream(lexicon);
      CstrNgramReader reader(ngrammar_, tag_map, tag_map);
      // The lexicon goes first, so any tag it adds to tag_map is counted when the n-gram table is
      // sized. If it fails, the n-gram file is not read.
      loaded = pos_table_.LoadFromCstrAsciiStream(stream, word_map, tag_map) && reader.LoadFromFile(ngram_path);
    }
  } catch (const StreamException&) {
    loaded = false;
  }
  punc_id_ = tag_map.GetId(PUNC_STR);
  oov_id_ = word_map.GetId(OOV_STR);
  if (!loaded || punc_id_ == IStringIdMapper::INVALID_ID || oov_id_ == IStringIdMapper::INVALID_ID) {
    // Drops whatever one file filled before the other failed, so no half-loaded state remains.
    Clear();
    return false;
  }
  return true;
}

void EnglishPosAnalyzer::GetCandidateList(unsigned long key, std::vector<NgramDecoder::Candidate>& candidates) const {
  candidates.clear();
  const unsigned count = pos_table_.GetNumCandidate(key);
  for (unsigned i = 0; i < count; ++i) {
    const CandidateTable::Candidate candidate = pos_table_.GetCandidate(key, i);
    candidates.push_back({candidate.tag_id, candidate.score});
  }
}

bool EnglishPosAnalyzer::Analyze(EnglishPosInfo& info) const {
  NgramDecoder decoder(ngrammar_);
  decoder.SetBeamWidth(BEAM_WIDTH);
  decoder.SetRecombination(true);
  // The sentence starts after a boundary tag.
  if (!decoder.Decode({{punc_id_, 0.0}})) return false;

  std::vector<NgramDecoder::Candidate> fallback;
  // Fetched once, since it is the same for every unit that needs it.
  GetCandidateList(oov_id_, fallback);
  std::vector<NgramDecoder::Candidate> candidates;
  for (unsigned long i = 0; i < info.GetNumUnits(); ++i) {
    const IEnglishPosUnit& unit = info.GetUnit(i);
    candidates.clear();
    // Candidates are sought under the word, then its last known part, then the fallback. An OOV
    // word skips the first lookup, because finding the OOV entry there would keep the part from
    // being tried.
    if (unit.GetWordId() != oov_id_) GetCandidateList(unit.GetWordId(), candidates);
    const unsigned long part_id = unit.GetLastValidPartId();
    if (candidates.empty() && part_id != IStringIdMapper::INVALID_ID) GetCandidateList(part_id, candidates);
    if (!decoder.Decode(candidates.empty() ? fallback : candidates)) return false;
  }

  if (decoder.GetNumHypothesis() == 0) return false;
  std::vector<unsigned long> tags;
  decoder.GetResult(tags, 0);
  if (tags.size() != info.GetNumUnits() + 1) return false;
  // tags[0] is the boundary, so for three units tags holds four entries and unit 0 takes tags[1].
  for (unsigned long i = 0; i < info.GetNumUnits(); ++i) info.GetUnit(i).SetDetailedPosId(tags[i + 1]);
  return true;
}

IInputStream& EnglishPosAnalyzer::FromStream(IInputStream& stream) {
  Clear();
  try {
    // The locals fix the stored width at 64 bits; the members change only once both ids pass.
    unsigned long long punc_id = 0;
    unsigned long long oov_id = 0;
    stream >> ngrammar_ >> pos_table_ >> punc_id >> oov_id;
    if (punc_id == ALL_ONES) throw StreamException("PosAnalyzer::FromStream() Symbol ID is too large.");
    if (oov_id == ALL_ONES) throw StreamException("PosAnalyzer::FromStream() OOV ID is too large.");
    punc_id_ = punc_id;
    oov_id_ = oov_id;
  } catch (...) {
    Clear();
    throw;
  }
  return stream;
}

IOutputStream& EnglishPosAnalyzer::ToStream(IOutputStream& stream) const {
  // FromStream reads the fields back in this same order.
  return stream << ngrammar_ << pos_table_ << static_cast<unsigned long long>(punc_id_)
                << static_cast<unsigned long long>(oov_id_);
}

}  // namespace dwsinger2
