// Word dictionaries (text and binary forms), word-class candidate tables and network text, then looked up.
#include <algorithm>

#include "engine/foundation/dw_candidate_table.h"
#include "engine/foundation/dw_string_id_map.h"
#include "engine/foundation/dw_string_id_tree.h"
#include "engine/foundation/dw_wfst_network.h"
#include "engine/foundation/dw_word_dictionary.h"
#include "tests/fuzz/dw_fuzz_input.h"

using namespace dwsinger2;
using dwfuzz::MAX_WALK;

namespace {

// Loads one of four forms picked by the input, then queries what was loaded. The two dictionary
// forms share this walk, which visits each candidate of each id up to the given bound, while the
// candidate table is walked in place and the network text is only loaded. Results are dropped, as
// the calls matter only for what they touch.
void LookUp(const WordDictionary& dictionary, unsigned long words) {
  for (unsigned long id = 0; id <= std::min(words, MAX_WALK); ++id) {
    const WordDictionary::CandidateList list = dictionary.GetCandidateList(id);
    for (unsigned long i = 0; i < list.Size(); ++i) {
      const WordDictionary::Candidate candidate = list.GetCandidate(i);
      static_cast<void>(candidate.GetPronunciation());
      static_cast<void>(candidate.GetNumOptions());
      static_cast<void>(candidate.GetOption("POS"));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const dwfuzz::FuzzInput input(data, size);
  ConstMemoryStream stream = input.Stream();
  try {
    switch (input.Choice(4)) {
      case 0: {
        StringIdTree words;
        WordDictionary dictionary;
        dictionary.LoadFromStream(stream, words);
        LookUp(dictionary, words.GetMaxId());
        break;
      }
      case 1: {
        WordDictionary dictionary;
        stream >> dictionary;
        // The binary form fills no word tree here, so no highest id is at hand; the walk runs to
        // the cap and also asks for ids the dictionary may not hold.
        LookUp(dictionary, MAX_WALK);
        break;
      }
      case 2: {
        StringIdTree words;
        StringIdTree tags;
        CandidateTable table;
        table.LoadFromCstrAsciiStream(stream, words, tags);
        // The highest id is read after loading, since the words tree starts empty. The bound is
        // inclusive: a highest id of 3 gives keys 0 to 3.
        for (unsigned long key = 0; key <= std::min(words.GetMaxId(), MAX_WALK); ++key) {
          for (unsigned i = 0; i < table.GetNumCandidate(key); ++i) static_cast<void>(table.GetCandidate(key, i));
        }
        break;
      }
      default: {
        StringIdMap inputs;
        StringIdMap outputs;
        WfstNetwork network;
        network.LoadFromAsciiStream(stream, inputs, outputs, input.Flag(4, 0));
        break;
      }
    }
  } catch (const StreamException&) {
    // Refused input is the expected outcome for most bytes.
  }
  return 0;
}
