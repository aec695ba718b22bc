/*
 * Parses the byte count, counts the usable characters after the dot, and lets JUCE decode only
 * when there are enough of them.
 */
#include "app/services/sized_base64.h"

#include <cstdint>

namespace {

// The characters JUCE's decoder takes, '+' to 'z'; it skips every other one.
bool IsEncodingCharacter(juce::juce_wchar c) { return c >= '+' && c <= 'z'; }

}  // namespace

bool DecodeSizedBase64(const juce::String& text, juce::MemoryBlock& block) {
  const int dot = text.indexOfChar('.');
  // At most 12 digits, so count * 8 below cannot overflow 64 bits.
  if (dot <= 0 || dot > 12) return false;
  std::uint64_t count = 0;
  for (int i = 0; i < dot; ++i) {
    const juce::juce_wchar c = text[i];
    if (c < '0' || c > '9') return false;
    count = count * 10 + static_cast<std::uint64_t>(c - '0');
  }
  std::uint64_t characters = 0;
  for (auto p = text.getCharPointer() + (dot + 1); !p.isEmpty(); ++p) {
    if (IsEncodingCharacter(*p)) ++characters;
  }
  // 4 bytes need 32 bits: 6 characters hold 36 and pass, 5 hold 30 and are refused.
  if (count * 8 > characters * 6) return false;
  juce::MemoryBlock decoded;
  if (!decoded.fromBase64Encoding(text)) return false;
  block = std::move(decoded);
  return true;
}
