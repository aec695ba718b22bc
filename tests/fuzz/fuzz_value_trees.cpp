// JUCE binary value trees from outside (projects, plug-in state, imported track data) through the checked
// reader, and what JUCE writes of a tree the reader accepted read back through it.
#include <cstdint>

#include <juce_data_structures/juce_data_structures.h>

#include "app/services/checked_value_tree_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const juce::ValueTree tree = ReadCheckedValueTree(data, size);
  if (!tree.isValid()) return 0;
  juce::MemoryOutputStream written;
  tree.writeToStream(written);
  static_cast<void>(ReadCheckedValueTree(written.getData(), written.getDataSize()));
  return 0;
}
