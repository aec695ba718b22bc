// Decision trees (the Lisp text pair of description and tree, and the binary form) and the byte trie's
// binary form, each then walked with a few keys.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_lisp_reader.h"
#include "engine/foundation/dw_streamable_decision_tree.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "engine/score/dw_trie_tree.h"
#include "tests/fuzz/dw_fuzz_input.h"

using namespace dwsinger2;

namespace {

void Ask(const StreamableDecisionTree& tree) {
  const std::vector<std::vector<std::string>> rows = {{"a", "1", "2.5"}, {"b", "-1", "x", "0"}, {""}};
  std::string answer;
  for (const auto& row : rows) static_cast<void>(tree.Estimate(row, answer));
}

// The description and the tree text, parted at the first NUL byte.
void ReadTreeText(const std::string& text) {
  const std::size_t nul = text.find('\0');
  if (nul == std::string::npos) return;
  ConverterFromStringToInputStream description_text(text.substr(0, nul));
  ConverterFromStringToInputStream tree_text(text.substr(nul + 1));
  const std::unique_ptr<LispData> description = LispReader().Read(description_text);
  const std::unique_ptr<LispData> tree_data = LispReader().Read(tree_text);
  if (!description || !tree_data) return;
  StreamableDecisionTree tree;
  if (tree.ConstructTree(description.get(), tree_data.get())) Ask(tree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const dwfuzz::FuzzInput input(data, size);
  ConstMemoryStream stream = input.Stream();
  try {
    switch (input.Choice(3)) {
      case 0:
        ReadTreeText(input.Text());
        break;
      case 1: {
        StreamableDecisionTree tree;
        stream >> tree;
        Ask(tree);
        break;
      }
      default: {
        TrieTree<unsigned int> trie;
        stream >> trie;
        unsigned int value = 0;
        for (const char* key : {"", "a", "ab", "\xff"}) static_cast<void>(trie.Get(key, std::strlen(key), &value));
        break;
      }
    }
  } catch (const StreamException&) {
    // Refused input is the expected outcome for most bytes.
  }
  return 0;
}
