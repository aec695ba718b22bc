#include "app/services/checked_text.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <locale.h>

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Bytes of the UTF-8 sequence `lead` starts, in text that is valid UTF-8.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0xC0U) return 1;
  if (lead < 0xE0U) return 2;
  return lead < 0xF0U ? 3 : 4;
}

// A refused piece of the text: what was wrong and where.
struct TextFault {
  juce::String message;
};

// JSON text (RFC 8259, and the single-quoted strings and extra escapes JUCE's own parser takes) read into a var
// as juce::JSON::parse builds it. A number no double holds, or a string no juce::String holds (one with an
// escaped NUL), reads as void: that value is refused, not the text. A member without a name is left out, as a
// DynamicObject has no place for it.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // The object or array the text holds; void for text of whitespace only.
  juce::var ReadDocument() {
    SkipSpace();
    if (at_ == text_.size()) return {};
    if (Peek() != '{' && Peek() != '[') Fail("the text holds no object or array");
    // What follows the first value is not read, as JUCE's parser does not read it.
    return ReadValue(0);
  }

 private:
  [[noreturn]] void Fail(const juce::String& message) const {
    throw TextFault{message + " at byte " + juce::String(static_cast<juce::int64>(at_))};
  }
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool Take(char c) {
    if (at_ == text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  void SkipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' ||
                                  text_[at_] == '\r' || text_[at_] == '\f' || text_[at_] == '\v')) {
      ++at_;
    }
  }
  bool TakeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  juce::var ReadValue(int depth) {
    SkipSpace();
    const char c = Peek();
    if (at_ == text_.size()) Fail("the text ends where a value should be");
    if (c == '{' || c == '[') {
      if (depth + 1 > kMaxTextNesting) Fail("nesting deeper than " + juce::String(kMaxTextNesting) + " levels");
      return c == '{' ? ReadObject(depth + 1) : ReadArray(depth + 1);
    }
    if (c == '"' || c == '\'') {
      std::optional<juce::String> text = ReadString();
      return text.has_value() ? juce::var(*text) : juce::var();
    }
    if (c == '-' || (c >= '0' && c <= '9')) return ReadNumber();
    if (TakeWord("true")) return true;
    if (TakeWord("false")) return false;
    if (TakeWord("null")) return {};
    Fail("a value is not JSON");
  }

  juce::var ReadObject(int depth) {
    ++at_;
    juce::var result(new juce::DynamicObject());
    juce::NamedValueSet& members = result.getDynamicObject()->getProperties();
    SkipSpace();
    if (Take('}')) return result;
    for (;;) {
      SkipSpace();
      if (Peek() != '"') Fail("a member has no name in double quotes");
      const std::optional<juce::String> name = ReadString();
      SkipSpace();
      if (!Take(':')) Fail("a member's name has no \":\" after it");
      juce::var value = ReadValue(depth);
      if (name.has_value() && name->isNotEmpty()) members.set(juce::Identifier(*name), std::move(value));
      SkipSpace();
      if (Take(',')) continue;
      if (Take('}')) return result;
      Fail("an object's member has no \",\" or \"}\" after it");
    }
  }

  juce::var ReadArray(int depth) {
    ++at_;
    juce::Array<juce::var> elements;
    SkipSpace();
    if (Take(']')) return elements;
    for (;;) {
      elements.add(ReadValue(depth));
      SkipSpace();
      if (Take(',')) continue;
      if (Take(']')) return elements;
      Fail("an array's element has no \",\" or \"]\" after it");
    }
  }

  unsigned ReadHex4() {
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = at_ < text_.size() ? juce::CharacterFunctions::getHexDigitValue(
                                                 static_cast<juce::juce_wchar>(static_cast<unsigned char>(text_[at_])))
                                           : -1;
      if (digit < 0) Fail("a \\u escape has fewer than four hexadecimal digits");
      code = (code << 4) | static_cast<unsigned>(digit);
      ++at_;
    }
    return code;
  }

  // The string at a quote; none when it holds an escaped NUL, which no juce::String holds. The text is valid
  // UTF-8 already, so its bytes are copied as they are; escapes of UTF-16 surrogate pairs join into one code
  // point and a lone surrogate reads as U+FFFD.
  std::optional<juce::String> ReadString() {
    const char quote = text_[at_++];
    std::string bytes;
    bool holdsNul = false;
    for (;;) {
      const std::size_t end = text_.find_first_of(quote == '"' ? std::string_view("\"\\") : "'\\", at_);
      if (end == std::string_view::npos) {
        at_ = text_.size();
        Fail("the text ends inside a string");
      }
      bytes.append(text_.substr(at_, end - at_));
      at_ = end + 1;
      if (text_[end] == quote) break;
      if (at_ == text_.size()) Fail("the text ends inside a string");
      const char escaped = text_[at_++];
      switch (escaped) {
        case 'a': bytes += '\a'; break;
        case 'b': bytes += '\b'; break;
        case 'f': bytes += '\f'; break;
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        case 't': bytes += '\t'; break;
        case 'u': {
          juce::juce_wchar code = ReadHex4();
          if (code >= 0xD800 && code <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
            const std::size_t second = at_;
            at_ += 2;
            const unsigned low = ReadHex4();
            if (low >= 0xDC00 && low <= 0xDFFF) {
              code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else {
              at_ = second;  // the next escape stands on its own
            }
          }
          if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
          if (code == 0) holdsNul = true;
          char utf8[4];
          const std::size_t length = juce::CharPointer_UTF8(utf8).getBytesRequiredFor(code);
          juce::CharPointer_UTF8(utf8).write(code);
          bytes.append(utf8, length);
          break;
        }
        default: {  // a quote, a slash, a backslash, or any other character standing for itself
          const std::size_t length = Utf8Length(static_cast<unsigned char>(escaped));
          bytes.append(text_.substr(at_ - 1, length));
          at_ += length - 1;
          break;
        }
      }
    }
    if (holdsNul) return std::nullopt;
    return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
  }

  // A number: an int or a 64-bit integer, as JUCE's parser makes them, when it is an integer one of them holds;
  // else the nearest double; void when it lies beyond every double.
  juce::var ReadNumber() {
    const std::size_t start = at_;
    Take('-');
    const auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ > from;
    };
    if (!digits()) Fail("a minus sign without a digit after it");
    bool integer = true;
    if (Take('.')) {
      integer = false;
      digits();
    }
    if (Peek() == 'e' || Peek() == 'E') {
      integer = false;
      ++at_;
      if (!Take('+')) Take('-');
      if (!digits()) Fail("a number's exponent has no digits");
    }
    const std::string_view number = text_.substr(start, at_ - start);
    if (integer) {
      juce::int64 value = 0;
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
      if (error == std::errc() && end == number.data() + number.size()) {
        // JUCE's parser keeps magnitudes below 2^31 as int.
        if (value > -(juce::int64{1} << 31) && value < (juce::int64{1} << 31)) return static_cast<int>(value);
        return value;
      }
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string terminated(number);
    const double value = strtod_l(terminated.c_str(), nullptr, cLocale);
    if (!std::isfinite(value)) return {};
    return value;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// Attributes one element may have. Far beyond any file the program reads; JUCE's elements look attributes up
// by walking a list, so without a bound one element could take hours to build.
constexpr int kMaxXmlAttributes = 512;

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whitespace as JUCE's parser judges a text between elements (left out when it holds only this).
bool IsTextSpace(char c) { return IsXmlSpace(c) || c == '\v' || c == '\f'; }

// Bytes that end a name: what may follow a name in a tag, an end tag or a reference.
bool EndsName(char c) {
  return IsXmlSpace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'' || c == ';' ||
         c == '&';
}

void AppendUtf8(std::string& out, juce::juce_wchar code) {
  char utf8[4];
  juce::CharPointer_UTF8 writer(utf8);
  const std::size_t length = juce::CharPointer_UTF8::getBytesRequiredFor(code);
  writer.write(code);
  out.append(utf8, length);
}

// An XML document (one element, optionally after a declaration, comments, processing instructions and a
// document type declaration without an internal subset) read into JUCE's elements as juce::XmlDocument builds
// them: whitespace-only text between elements left out, line ends in text made "\n", comments and processing
// instructions dropped. Names are XML names in any script. The five predefined entities and character
// references are replaced; a reference to an entity only a document type could declare, or to no character,
// stays as written.
class XmlReader {
 public:
  explicit XmlReader(std::string_view text) : text_(text) {}

  std::unique_ptr<juce::XmlElement> ReadDocument() {
    std::unique_ptr<juce::XmlElement> root;
    bool documentType = false;
    for (;;) {
      const std::size_t tag = text_.find('<', at_);
      const std::string_view between = text_.substr(at_, (tag == std::string_view::npos ? text_.size() : tag) - at_);
      if (!std::all_of(between.begin(), between.end(), IsXmlSpace))
        Fail("the document has text outside its element");
      if (tag == std::string_view::npos) break;
      at_ = tag;
      if (StartsWith("<!--")) {
        SkipPast("-->", "the document ends inside a comment");
      } else if (StartsWith("<?")) {
        SkipPast("?>", "the document ends inside a processing instruction");
      } else if (StartsWith("<!DOCTYPE") && root == nullptr) {
        if (documentType) Fail("the document has a second document type declaration");
        SkipDocumentType();
        documentType = true;
      } else if (StartsWith("<!")) {
        Fail("the document declares a document type or entities");
      } else {
        if (root != nullptr) Fail("the document has a second element after its first");
        root = ReadElement(1);
      }
    }
    if (root == nullptr) Fail("the document holds no element");
    return root;
  }

 private:
  [[noreturn]] void Fail(const char* message) const { throw TextFault{message}; }
  bool StartsWith(std::string_view start) const { return text_.substr(at_).starts_with(start); }
  void SkipPast(std::string_view close, const char* unterminated) {
    const std::size_t end = text_.find(close, at_ + 2);
    if (end == std::string_view::npos) Fail(unterminated);
    at_ = end + close.size();
  }
  void SkipSpace() {
    while (at_ < text_.size() && IsXmlSpace(text_[at_])) ++at_;
  }

  // Past "<!DOCTYPE ...>": its name and external identifiers only. An internal subset may declare entities
  // that expand without bound, so a document with one is refused.
  void SkipDocumentType() {
    at_ += 9;
    for (;;) {
      if (at_ >= text_.size()) Fail("the document ends inside a document type declaration");
      const char c = text_[at_];
      if (c == '>') break;
      if (c == '[') Fail("the document type declaration has an internal subset");
      if (c == '"' || c == '\'') {
        const std::size_t close = text_.find(c, at_ + 1);
        if (close == std::string_view::npos) Fail("the document ends inside a document type declaration");
        at_ = close;
      }
      ++at_;
    }
    ++at_;
  }

  juce::String ReadName() {
    const std::size_t from = at_;
    while (at_ < text_.size() && !EndsName(text_[at_])) ++at_;
    const juce::String name = juce::String::fromUTF8(text_.data() + from, static_cast<int>(at_ - from));
    if (name.isNotEmpty() && !juce::XmlElement::isValidXmlName(name)) Fail("a name is not an XML name");
    return name;
  }

  // Replaces the reference at "&" in `out`; one that names nothing this reader knows is kept as written.
  void ReadReference(std::string& out) {
    const std::size_t name = at_ + 1;
    std::size_t end = name;
    while (end < text_.size() && end - name < 32 && !EndsName(text_[end])) ++end;
    if (end >= text_.size() || text_[end] != ';') {
      out += '&';
      ++at_;
      return;
    }
    const std::string_view reference = text_.substr(name, end - name);
    const std::string_view kept = text_.substr(at_, end + 1 - at_);
    at_ = end + 1;
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, replacement] : kEntities) {
      if (reference == entity) {
        out += replacement;
        return;
      }
    }
    if (reference.starts_with('#')) {
      const bool hex = reference.size() > 1 && reference[1] == 'x';
      const std::string_view digits = reference.substr(hex ? 2 : 1);
      std::uint32_t code = 0;
      const auto [last, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      if (!digits.empty() && error == std::errc() && last == digits.data() + digits.size() && code != 0 &&
          code <= 0x10FFFFU && (code < 0xD800U || code > 0xDFFFU)) {
        AppendUtf8(out, static_cast<juce::juce_wchar>(code));
        return;
      }
    }
    out.append(kept);
  }

  // Appends `text` with its references replaced, and line ends made "\n" when `lineEnds`.
  void AppendText(std::string& out, std::size_t end, bool lineEnds) {
    while (at_ < end) {
      const char c = text_[at_];
      if (c == '&') {
        ReadReference(out);
      } else if (c == '\r' && lineEnds) {
        out += '\n';
        at_ += at_ + 1 < end && text_[at_ + 1] == '\n' ? 2 : 1;
      } else {
        out += c;
        ++at_;
      }
    }
  }

  std::unique_ptr<juce::XmlElement> ReadElement(int depth) {
    if (depth > kMaxTextNesting) {
      throw TextFault{"elements nested deeper than " + juce::String(kMaxTextNesting) + " levels"};
    }
    ++at_;
    const juce::String name = ReadName();
    if (name.isEmpty()) Fail("a tag has no name");
    auto element = std::make_unique<juce::XmlElement>(name);
    for (int attributes = 0;; ++attributes) {
      SkipSpace();
      if (at_ >= text_.size()) Fail("the document ends inside a tag");
      if (StartsWith("/>")) {
        at_ += 2;
        return element;
      }
      if (text_[at_] == '>') {
        ++at_;
        break;
      }
      if (attributes == kMaxXmlAttributes) {
        throw TextFault{"an element has more than " + juce::String(kMaxXmlAttributes) + " attributes"};
      }
      const juce::String attribute = ReadName();
      if (attribute.isEmpty()) Fail("a tag holds something other than attributes");
      SkipSpace();
      if (at_ >= text_.size() || text_[at_] != '=') Fail("an attribute has no value");
      ++at_;
      SkipSpace();
      if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) Fail("an attribute has no value");
      const std::size_t close = text_.find(text_[at_], at_ + 1);
      if (close == std::string_view::npos) Fail("the document ends inside a tag");
      if (text_.substr(at_, close - at_).find('<') != std::string_view::npos)
        Fail("an attribute value holds a \"<\"");
      ++at_;
      std::string value;
      AppendText(value, close, false);
      at_ = close + 1;
      element->setAttribute(juce::Identifier(attribute),
                            juce::String::fromUTF8(value.data(), static_cast<int>(value.size())));
    }
    ReadContent(*element, name, depth);
    return element;
  }

  // The element's children up to and past its end tag.
  void ReadContent(juce::XmlElement& element, const juce::String& name, int depth) {
    std::vector<std::unique_ptr<juce::XmlElement>> children;
    std::string text;
    const auto addText = [&](std::string& run, bool always) {
      if (always || !std::all_of(run.begin(), run.end(), IsTextSpace)) {
        children.emplace_back(
            juce::XmlElement::createTextElement(juce::String::fromUTF8(run.data(), static_cast<int>(run.size()))));
      }
      run.clear();
    };
    for (;;) {
      const std::size_t tag = text_.find('<', at_);
      if (tag == std::string_view::npos) Fail("the document ends inside an element");
      AppendText(text, tag, true);
      if (StartsWith("<!--")) {
        SkipPast("-->", "the document ends inside a comment");  // the text goes on after it
        continue;
      }
      addText(text, false);
      if (StartsWith("<![CDATA[")) {
        const std::size_t end = text_.find("]]>", at_ + 9);
        if (end == std::string_view::npos) Fail("the document ends inside a CDATA section");
        std::string data(text_.substr(at_ + 9, end - at_ - 9));
        addText(data, true);
        at_ = end + 3;
      } else if (StartsWith("<?")) {
        SkipPast("?>", "the document ends inside a processing instruction");
      } else if (StartsWith("</")) {
        at_ += 2;
        const juce::String closed = ReadName();
        SkipSpace();
        if (closed != name || at_ >= text_.size() || text_[at_] != '>')
          Fail("an end tag does not match its start tag");
        ++at_;
        break;
      } else if (StartsWith("<!")) {
        Fail("the document declares a document type or entities");
      } else {
        children.push_back(ReadElement(depth + 1));
      }
    }
    // Prepending is constant time; appending walks the children.
    for (auto child = children.rbegin(); child != children.rend(); ++child) element.prependChildElement(child->release());
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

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
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  if (!IsCheckedUtf8(bytes)) return juce::Result::fail("the text is not valid UTF-8");
  try {
    result = JsonReader(bytes).ReadDocument();
  } catch (const TextFault& fault) {
    result = juce::var();
    return juce::Result::fail(fault.message);
  }
  return juce::Result::ok();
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
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  if (bytes.size() > maxBytes) {
    error = "the document is longer than " + juce::String(static_cast<juce::int64>(maxBytes)) + " bytes";
    return nullptr;
  }
  if (!IsCheckedUtf8(bytes)) {
    error = "the document is not valid UTF-8";
    return nullptr;
  }
  try {
    return XmlReader(bytes).ReadDocument();
  } catch (const TextFault& fault) {
    error = fault.message;
    return nullptr;
  }
}

std::unique_ptr<juce::XmlElement> ReadCheckedXmlFile(const juce::File& file, std::size_t maxBytes,
                                                     juce::String& error) {
  const std::optional<juce::MemoryBlock> bytes = LoadBoundedFile(file, maxBytes, error);
  if (!bytes.has_value()) return nullptr;
  return ParseCheckedXml(View(*bytes), maxBytes, error);
}
