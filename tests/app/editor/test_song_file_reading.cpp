// The reading of a track state from a host's stream: a stream that tells no length is read no further than one
// byte past the largest track-data file.
#include <gtest/gtest.h>

#include "app/document/singer_tags.h"
#include "app/editor/song_file_reading.h"
#include "tests/support/dw_padded_input_stream.h"

namespace dwtest {
namespace {

constexpr juce::int64 LIMIT = 256 << 20;

TEST(SongFileReadingTest, AStreamOfUnknownLengthGivesItsStateOnlyUpToTheLimit) {
  const juce::ValueTree state(TAG_PLUGIN_ROOT, {{"Name", "la"}});
  juce::MemoryOutputStream out;
  state.writeToStream(out);
  const juce::MemoryBlock bytes = out.getMemoryBlock();
  const auto size = static_cast<juce::int64>(bytes.getSize());
  struct Case {
    const char* name;
    juce::int64 length;
    bool read;
    juce::int64 consumed;
  };
  const Case cases[] = {
      {"the state alone", size, true, size},
      {"padded up to the limit", LIMIT, true, LIMIT},
      {"one byte past the limit", LIMIT + 1, false, LIMIT + 1},
      {"far past the limit", 4 * LIMIT, false, LIMIT + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaddedInputStream input(bytes, c.length, -1);
    const juce::ValueTree read = SongFileReading::ReadTrackState(input);
    EXPECT_EQ(read.isValid(), c.read);
    if (c.read) {
      EXPECT_TRUE(read.isEquivalentTo(state));
    }
    EXPECT_EQ(input.getPosition(), c.consumed) << "read no further than one byte past the limit";
  }
}

}  // namespace
}  // namespace dwtest
