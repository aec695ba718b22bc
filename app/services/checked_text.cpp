#include "app/services/checked_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Digits JUCE's JSON parser adds up in a 64-bit integer, and the exponent digits a double can use.
constexpr std::size_t kMaxWholeDigits = 18;
constexpr std::size_t kMaxExponentDigits = 3;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

// Nesting and number sizes of JSON text, strings skipped; the first fault found.
std::optional<juce::String> JsonShapeFault(std::string_view text) {
  // Where a number's digits stand: its whole part, its fraction (rounded, never added up), just after its "e"
  // (a sign may follow), or in its exponent.
  enum class Part { kNone, kWhole, kFraction, kAfterE, kExponent };
  int depth = 0;
  char quote = 0;
  bool escaped = false;
  Part part = Part::kNone;
  std::size_t digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    if (c >= '0' && c <= '9') {
      if (part == Part::kNone) part = Part::kWhole;
      if (part == Part::kAfterE) part = Part::kExponent;
      ++digits;
      if (part == Part::kWhole && digits > kMaxWholeDigits)
        return juce::String("a number has more digits than a 64-bit integer holds");
      if (part == Part::kExponent && digits > kMaxExponentDigits)
        return juce::String("a number's exponent is beyond what a double holds");
      continue;
    }
    if (part == Part::kAfterE && (c == '+' || c == '-')) continue;
    // JUCE takes whatever follows a minus sign for the number's first digit.
    if (c == '-' && (i + 1 == text.size() || text[i + 1] < '0' || text[i + 1] > '9'))
      return juce::String("a minus sign without a digit after it");
    if ((c == 'e' || c == 'E') && (part == Part::kWhole || part == Part::kFraction)) {
      part = Part::kAfterE;
      digits = 0;
      continue;
    }
    if (c == '.' && part == Part::kWhole) {
      part = Part::kFraction;
      continue;
    }
    part = Part::kNone;
    digits = 0;
    if (c == '[' || c == '{') {
      if (++depth > kMaxTextNesting) return "nesting deeper than " + juce::String(kMaxTextNesting) + " levels";
    } else if (c == ']' || c == '}') {
      depth = std::max(depth - 1, 0);
    } else if (c == '"' || c == '\'') {
      quote = c;
    }
  }
  return std::nullopt;
}

bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == ':' || c == '.';
}

bool IsSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether XML text is one well-formed element with ASCII names, within kMaxTextNesting levels and without a
// document type declaration; the first fault found. JUCE's parser loops for a long time, or reads past the text,
// over tags it cannot make sense of, so it is handed only documents whose tags all match.
std::optional<juce::String> XmlShapeFault(std::string_view text) {
  std::vector<std::string_view> open;
  bool rootClosed = false;
  std::size_t at = 0;
  const auto skipSpace = [&] {
    while (at < text.size() && IsSpaceByte(text[at])) ++at;
  };
  const auto name = [&]() -> std::string_view {
    const std::size_t from = at;
    while (at < text.size() && IsNameByte(text[at])) ++at;
    return text.substr(from, at - from);
  };
  // Moves past `close` after `from`; false when the text ends first.
  const auto skipPast = [&](std::size_t from, std::string_view close) {
    const std::size_t end = text.find(close, from);
    if (end == std::string_view::npos) return false;
    at = end + close.size();
    return true;
  };
  while (at < text.size()) {
    const std::size_t tag = text.find('<', at);
    const std::string_view between = text.substr(at, (tag == std::string_view::npos ? text.size() : tag) - at);
    if (open.empty() && !std::all_of(between.begin(), between.end(), IsSpaceByte))
      return juce::String("the document has text outside its element");
    if (tag == std::string_view::npos) break;
    const std::string_view rest = text.substr(tag);
    if (rest.starts_with("<!--")) {
      if (!skipPast(tag + 4, "-->")) return juce::String("the document ends inside a comment");
    } else if (rest.starts_with("<?")) {
      if (!skipPast(tag + 2, "?>")) return juce::String("the document ends inside a processing instruction");
    } else if (rest.starts_with("<![CDATA[") && !open.empty()) {
      if (!skipPast(tag + 9, "]]>")) return juce::String("the document ends inside a CDATA section");
    } else if (rest.starts_with("<!")) {
      return juce::String("the document declares a document type or entities");
    } else if (rest.starts_with("</")) {
      at = tag + 2;
      const std::string_view closed = name();
      skipSpace();
      if (open.empty() || closed != open.back() || at >= text.size() || text[at] != '>')
        return juce::String("an end tag does not match its start tag");
      ++at;
      open.pop_back();
      rootClosed = open.empty();
    } else {
      if (rootClosed) return juce::String("the document has a second element after its first");
      at = tag + 1;
      const std::string_view element = name();
      if (element.empty()) return juce::String("a tag has no name");
      for (;;) {
        skipSpace();
        if (at >= text.size()) return juce::String("the document ends inside a tag");
        if (text.substr(at).starts_with("/>")) {
          at += 2;
          rootClosed = open.empty();
          break;
        }
        if (text[at] == '>') {
          ++at;
          open.push_back(element);
          if (open.size() > kMaxTextNesting) {
            return "elements nested deeper than " + juce::String(kMaxTextNesting) + " levels";
          }
          break;
        }
        if (name().empty()) return juce::String("a tag holds something other than attributes");
        skipSpace();
        if (at >= text.size() || text[at] != '=') return juce::String("an attribute has no value");
        ++at;
        skipSpace();
        if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) {
          return juce::String("an attribute has no value");
        }
        const std::size_t close = text.find(text[at], at + 1);
        if (close == std::string_view::npos) return juce::String("the document ends inside a tag");
        if (text.substr(at, close - at).find('<') != std::string_view::npos)
          return juce::String("an attribute value holds a \"<\"");
        at = close + 1;
      }
    }
  }
  if (!open.empty()) return juce::String("the document ends inside an element");
  if (!rootClosed) return juce::String("the document holds no element");
  return std::nullopt;
}

// The file's bytes when it is at most `maxBytes` long; none, with `error` set, otherwise.
std::optional<juce::MemoryBlock> LoadBoundedFile(const juce::File& file, std::size_t maxBytes, juce::String& error) {
  const juce::int64 size = file.getSize();
  if (!file.existsAsFile() || size < 0 || static_cast<juce::uint64>(size) > maxBytes) {
    error = file.existsAsFile() ? "the file is larger than " + juce::String(static_cast<juce::int64>(maxBytes)) +
                                      " bytes"
                                : juce::String("there is no such file");
    return std::nullopt;
  }
  juce::MemoryBlock bytes;
  if (!file.loadFileAsData(bytes) || bytes.getSize() > maxBytes) {
    error = "the file could not be read whole";
    return std::nullopt;
  }
  return bytes;
}

std::string_view View(const juce::MemoryBlock& block) {
  return {static_cast<const char*>(block.getData()), block.getSize()};
}

}  // namespace

bool IsCheckedUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead == 0) return false;
    if (lead < 0x80U) {
      ++i;
      continue;
    }
    std::size_t extra = 0;
    std::uint32_t code = 0;
    if ((lead & 0xE0U) == 0xC0U) {
      extra = 1;
      code = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
      extra = 2;
      code = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0U) {
      extra = 3;
      code = lead & 0x07U;
    } else {
      return false;
    }
    if (bytes.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if (!IsContinuation(next)) return false;
      code = (code << 6) | (next & 0x3FU);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[extra] || code > 0x10FFFFU || (code >= 0xD800U && code <= 0xDFFFU)) return false;
    i += extra + 1;
  }
  return true;
}

std::optional<juce::String> CheckedText(std::string_view bytes, std::size_t maxBytes) {
  if (bytes.size() > maxBytes || !IsCheckedUtf8(bytes)) return std::nullopt;
  return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

juce::Result ParseCheckedJson(std::string_view bytes, std::size_t maxBytes, juce::var& result) {
  result = juce::var();
  if (bytes.size() > maxBytes) {
    return juce::Result::fail("the text is longer than " + juce::String(static_cast<juce::int64>(maxBytes)) +
                              " bytes");
  }
  const std::optional<juce::String> text = CheckedText(bytes, maxBytes);
  if (!text.has_value()) return juce::Result::fail("the text is not valid UTF-8");
  if (const std::optional<juce::String> fault = JsonShapeFault(bytes)) return juce::Result::fail(*fault);
  const juce::Result parsed = juce::JSON::parse(*text, result);
  if (parsed.failed()) result = juce::var();
  return parsed;
}

juce::Result ReadCheckedJsonFile(const juce::File& file, std::size_t maxBytes, juce::var& result) {
  result = juce::var();
  juce::String error;
  const std::optional<juce::MemoryBlock> bytes = LoadBoundedFile(file, maxBytes, error);
  if (!bytes.has_value()) return juce::Result::fail(error);
  return ParseCheckedJson(View(*bytes), maxBytes, result);
}

std::unique_ptr<juce::XmlElement> ParseCheckedXml(std::string_view bytes, std::size_t maxBytes, juce::String& error) {
  error.clear();
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const std::optional<juce::String> text = CheckedText(bytes, maxBytes);
  if (!text.has_value()) {
    error = bytes.size() > maxBytes ? "the document is longer than " +
                                          juce::String(static_cast<juce::int64>(maxBytes)) + " bytes"
                                    : juce::String("the document is not valid UTF-8");
    return nullptr;
  }
  if (const std::optional<juce::String> fault = XmlShapeFault(bytes)) {
    error = *fault;
    return nullptr;
  }
  juce::XmlDocument document(*text);
  std::unique_ptr<juce::XmlElement> root = document.getDocumentElement();
  if (root == nullptr) {
    error = document.getLastParseError().isNotEmpty() ? document.getLastParseError()
                                                      : juce::String("the document holds no element");
  }
  return root;
}

std::unique_ptr<juce::XmlElement> ReadCheckedXmlFile(const juce::File& file, std::size_t maxBytes,
                                                     juce::String& error) {
  const std::optional<juce::MemoryBlock> bytes = LoadBoundedFile(file, maxBytes, error);
  if (!bytes.has_value()) return nullptr;
  return ParseCheckedXml(View(*bytes), maxBytes, error);
}
