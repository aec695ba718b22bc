// JUCE binary value trees from outside (projects, plug-in state, imported track data) through the checked
// reader. A tree the reader accepts must survive JUCE's writer and the checked reader again unchanged.
#include <cstdint>
#include <cstdlib>

#include <juce_data_structures/juce_data_structures.h>

#include "app/services/checked_value_tree_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const juce::ValueTree tree = ReadCheckedValueTree(data, size);
  if (!tree.isValid()) return 0;
  juce::MemoryOutputStream written;
  tree.writeToStream(written);
  const juce::ValueTree again = ReadCheckedValueTree(written.getData(), written.getDataSize());
  if (!again.isEquivalentTo(tree)) std::abort();
  return 0;
}
