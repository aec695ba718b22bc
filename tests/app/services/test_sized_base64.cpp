/*
 * Checks that DecodeSizedBase64 reads back JUCE's "count.body" text, and that it refuses a bad
 * count without changing the block or allocating for it.
 */
#include <gtest/gtest.h>

#include "app/services/sized_base64.h"
#include "tests/support/dw_allocation_counter.h"

namespace dwtest {
namespace {

TEST(SizedBase64, DecodesWhatJuceEncodes) {
  for (const size_t size : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{1000}}) {
    juce::MemoryBlock source(size);
    // 37 is odd, so the largest block contains all 256 byte values.
    for (size_t i = 0; i < size; ++i) source[i] = static_cast<char>(i * 37 + 11);
    juce::MemoryBlock decoded("old", 3);
    ASSERT_TRUE(DecodeSizedBase64(source.toBase64Encoding(), decoded)) << size;
    EXPECT_EQ(decoded, source);
  }
}

TEST(SizedBase64, RefusesCountsTheTextCannotHoldAndLeavesTheBlock) {
  const juce::String text = juce::MemoryBlock("abcdef", 6).toBase64Encoding();
  const juce::String body = text.fromFirstOccurrenceOf(".", false, false);
  // Six bytes make eight characters of six bits, 48 bits in all, so a count of 7 already asks for
  // too much.
  for (const juce::String& bad : {juce::String("7.") + body, "2147483647." + body, "99999999999." + body,
                                  "-6." + body, "+6." + body, " 6." + body, "6x." + body, "." + body, "6" + body,
                                  juce::String()}) {
    SCOPED_TRACE(bad.substring(0, 16));
    juce::MemoryBlock block("kept", 4);
    AllocationCounter counter;
    EXPECT_FALSE(DecodeSizedBase64(bad, block));
    // Shows that the count is checked before memory is reserved: 2147483647 would otherwise ask
    // for 2 GB.
    EXPECT_LT(counter.Bytes(), 4096u);
    EXPECT_EQ(block, juce::MemoryBlock("kept", 4));
  }
}

}  // namespace
}  // namespace dwtest
