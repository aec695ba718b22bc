#pragma once

// Decoding of the text juce::MemoryBlock::toBase64Encoding writes: the byte count in decimal, a dot, then six bits
// per character. JUCE's own decoder sizes the block from the count before it looks at the text, so a text from
// outside could ask for any size; this one checks the count against the text first.

#include <juce_core/juce_core.h>

// Fills `block` from `text`. False, with `block` untouched, when the count is not plain decimal digits or asks for
// more bytes than the characters after the dot can hold.
bool DecodeSizedBase64(const juce::String& text, juce::MemoryBlock& block);
