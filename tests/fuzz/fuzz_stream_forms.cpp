// The binary stream forms of the foundation's tables, read and then walked the way their users walk them.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/foundation/dw_candidate_table.h"
#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_full_ngrammar.h"
#include "engine/foundation/dw_id_converter.h"
#include "engine/foundation/dw_id_table.h"
#include "engine/foundation/dw_streamable_string_list.h"
#include "engine/foundation/dw_string_id_map.h"
#include "engine/foundation/dw_string_id_tree.h"
#include "engine/foundation/dw_wfst_network.h"
#include "tests/fuzz/dw_fuzz_input.h"

using namespace dwsinger2;
using dwfuzz::MAX_WALK;

namespace {

// Lets the input pick one binary reader, which fills a fresh object from the stream and then walks
// it through its getters. Most results are dropped: the walk makes the getters touch whatever was
// accepted, so a bad index or length can surface as a bad memory access. Outer loops whose bound
// comes from the data are capped, so a huge claimed size cannot stall a run. A StreamException
// ends the run normally, but a wrong lookup in the grown tree aborts.
void WalkMapper(const IStringIdMapper& mapper) {
  const unsigned long last = std::min<unsigned long>(mapper.GetMaxId(), MAX_WALK);
  for (unsigned long id = 0; id <= last; ++id) {
    static_cast<void>(mapper.GetId(mapper.GetString(id)));
  }
}

void ReadStringList(IInputStream& stream) {
  StreamableStringList list;
  stream >> list;
  // strlen reads each string up to its terminator, so the bytes themselves are touched and not
  // just the pointer.
  for (size_t i = 0; i < std::min<size_t>(list.Size(), MAX_WALK); ++i) static_cast<void>(std::strlen(list.GetString(i)));
}

void ReadIdMap(IInputStream& stream) {
  StringIdMap map;
  stream >> map;
  WalkMapper(map);
}

void ReadIdTree(IInputStream& stream) {
  StringIdTree tree;
  stream >> tree;
  WalkMapper(tree);
  static_cast<void>(tree.GetId("a"));
  static_cast<void>(tree.GetId("ab"));
  // A tree the reader accepted goes on growing as a written one does, and finds what it was given.
  for (const char* key : {"a", "ab", "b", "\xC3\xA9", "abc"}) {
    const unsigned long id = tree.Add(std::string(key));
    // The id that Add returned must be the one a lookup finds, checked after each insertion while
    // keys with shared prefixes, such as "a", "ab" and "abc", reshape the tree.
    if (tree.GetId(key) != id) std::abort();
  }
}

void ReadIdTable(IInputStream& stream) {
  IdTable table;
  stream >> table;
  // The bound is inclusive, so the next free id is asked for as well, not only ids already in use.
  const unsigned long ids = std::min<unsigned long>(table.GetNextEnableId(), MAX_WALK);
  for (unsigned long id = 0; id <= ids; ++id) {
    const IdTable::ResultList results = table.GetResultList(id);
    for (unsigned long i = 0; i < results.Size(); ++i) {
      static_cast<void>(results.GetResult(i).GetFirst());
      static_cast<void>(results.GetResult(i).GetSecond());
    }
  }
}

void ReadCandidateTable(IInputStream& stream) {
  CandidateTable table;
  stream >> table;
  // A fixed key range, independent of the table's content, so keys without candidates are asked
  // for too.
  for (unsigned long key = 0; key < 64; ++key) {
    for (unsigned i = 0; i < table.GetNumCandidate(key); ++i) static_cast<void>(table.GetCandidate(key, i));
  }
}

void ReadIdConverter(IInputStream& stream) {
  IdConverter converter;
  stream >> converter;
  for (unsigned long id = 0; id < 16; ++id) static_cast<void>(converter.Convert(id));
}

void ReadNetwork(IInputStream& stream) {
  WfstNetwork network;
  stream >> network;
  // States are counted, not numbered to a highest id, so this bound is exclusive: 3 states give 0,
  // 1 and 2, and an empty network gives none.
  const unsigned long long states = std::min<unsigned long long>(network.GetNumStates(), MAX_WALK);
  for (unsigned long long state = 0; state < states; ++state) {
    const WfstArcList arcs(network, state);
    for (unsigned long i = 0; i < arcs.GetSize(); ++i) {
      const WfstArc arc = arcs.GetArc(i);
      static_cast<void>(arc.GetInput() + arc.GetOutput() + arc.GetNextState() + arc.GetWeight());
    }
    static_cast<void>(arcs.GetLowerBound(1));
    static_cast<void>(arcs.GetUpperBound(1));
    if (network.IsFinalState(state)) static_cast<void>(network.GetFinalWeight(state));
  }
}

void ReadNgrammar(IInputStream& stream) {
  FullNgrammar ngrammar;
  stream >> ngrammar;
  // Each n uses the first n ids: an order of 3 asks for {0}, {0, 1} and {0, 1, 2}, and a higher
  // order stops at these four.
  const unsigned long ids[] = {0, 1, 2, 1};
  // Callers ask no longer n-grams than the model holds.
  for (unsigned long n = 1; n <= std::min<unsigned long>(ngrammar.GetNumber(), std::size(ids)); ++n) {
    static_cast<void>(ngrammar.GetCount(ids, n));
    static_cast<void>(ngrammar.GetProb(ids, n));
  }
}

void ReadConfiguration(IInputStream& stream) {
  Configuration configuration;
  stream >> configuration;
  static_cast<void>(configuration.Get("A"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const dwfuzz::FuzzInput input(data, size);
  ConstMemoryStream stream = input.Stream();
  // The position here is what the input selects, so reordering changes which reader a saved input
  // reaches.
  void (*const readers[])(IInputStream&) = {ReadStringList,     ReadIdMap,        ReadIdTree,
                                            ReadIdTable,        ReadCandidateTable, ReadIdConverter,
                                            ReadNetwork,        ReadNgrammar,     ReadConfiguration};
  try {
    readers[input.Choice(std::size(readers))](stream);
  } catch (const StreamException&) {
    // Refused input is the expected outcome for most bytes.
  }
  return 0;
}
