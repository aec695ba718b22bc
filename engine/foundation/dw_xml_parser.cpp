#include "engine/foundation/dw_xml_parser.h"

#include <vector>

#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {

namespace {

const char* const END_OF_FILE = "GetChar() end of file";

std::string ReadAll(IInputStream& stream) {
  std::string bytes;
  unsigned char buffer[64 * 1024];
  for (;;) {
    const unsigned long got = stream.Read(buffer, sizeof(buffer));
    if (got == 0) break;
    bytes.append(reinterpret_cast<const char*>(buffer), got);
  }
  return bytes;
}

void AppendUtf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool ParseCharacterReference(const std::string& body, unsigned long& code) {
  // body is the text between "&#" and ";"
  const bool hex = !body.empty() && (body[0] == 'x' || body[0] == 'X');
  const std::size_t start = hex ? 1 : 0;
  if (body.size() <= start || body.size() - start > 8) return false;
  code = 0;
  for (std::size_t i = start; i < body.size(); ++i) {
    const char c = body[i];
    unsigned long digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned long>(c - '0');
    else if (hex && c >= 'a' && c <= 'f') digit = static_cast<unsigned long>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F') digit = static_cast<unsigned long>(c - 'A' + 10);
    else return false;
    code = code * (hex ? 16 : 10) + digit;
  }
  return code != 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

std::size_t SkipBlanks(const std::string& text, std::size_t position) {
  while (position < text.size() && IsBlank(text[position])) ++position;
  return position;
}

std::string Trimmed(std::string text) { return CutBlanks(text); }

// Builds an element from a trimmed start-tag text: the name, then name="value" pairs.
std::unique_ptr<XmlData> CreateXmlData(const std::string& text) {
  std::size_t blank = 0;
  while (blank < text.size() && !IsBlank(text[blank])) ++blank;
  if (blank == 0) throw StreamException("createXmlData() no tag");
  auto element = std::make_unique<XmlData>(text.substr(0, blank), "");
  std::size_t position = blank;
  while (position < text.size()) {
    const std::size_t equals = text.find('=', position);
    if (equals == std::string::npos) throw StreamException("createXmlData() '=' is not exist");
    if (equals == position) throw StreamException("createXmlData() '=' is at the head of tag");
    const std::string name = Trimmed(text.substr(position, equals - position));
    const std::size_t open = SkipBlanks(text, equals + 1);
    if (open >= text.size() || (text[open] != '"' && text[open] != '\''))
      throw StreamException("xml attribute value needs \" or '");
    const std::size_t close = text.find(text[open], open + 1);
    if (close == std::string::npos) throw StreamException("xml attribute value needs \" or '");
    element->AddAttribute(name, detail::DecodeXmlEntities(text.substr(open + 1, close - open - 1)));
    position = SkipBlanks(text, close + 1);
  }
  return element;
}

// Walks the document text and builds the tree.
class DocumentParser {
 public:
  DocumentParser(const std::string& text, std::string& encoding, bool lower_case)
      : text_(text), encoding_(encoding), lower_case_(lower_case) {}

  std::unique_ptr<XmlData> Parse() {
    for (;;) {
      std::string pending = CollectText();
      std::string tag = CollectTag();
      CutBlanks(tag);
      if (lower_case_) ToLower(tag);
      if (tag.empty()) throw StreamException("createXmlData() no tag");
      switch (tag[0]) {
        case '!':
          break;
        case '?':
          ReadDeclaration(tag);
          break;
        case '/':
          if (CloseElement(tag, pending)) return std::move(root_);
          break;
        default:
          if (OpenElement(tag)) return std::move(root_);
      }
    }
  }

 private:
  char Next() {
    if (position_ >= text_.size()) throw StreamException(END_OF_FILE);
    return text_[position_++];
  }

  // Skips blanks, then takes everything up to the next '<' (consumed), trimmed.
  std::string CollectText() {
    char c = Next();
    while (IsBlank(c)) c = Next();
    std::string collected;
    while (c != '<') {
      collected += c;
      c = Next();
    }
    return detail::DecodeXmlEntities(Trimmed(collected));
  }

  // Skips blanks, then takes everything up to the closing '>' (consumed); a comment closes only at "-->".
  std::string CollectTag() {
    char c = Next();
    while (IsBlank(c)) c = Next();
    std::string collected;
    for (;;) {
      if (c == '>') {
        const bool comment = collected.compare(0, 3, "!--") == 0;
        if (!comment || (collected.size() >= 5 && collected.compare(collected.size() - 2, 2, "--") == 0)) break;
      }
      collected += c;
      c = Next();
    }
    return collected;
  }

  void ReadDeclaration(const std::string& tag) {
    if (tag.compare(0, 4, "?xml") != 0 || tag.size() < 2) return;
    const std::unique_ptr<XmlData> declaration = CreateXmlData(Trimmed(tag.substr(1, tag.size() - 2)));
    const std::string& encoding = declaration->GetAttribute("encoding");
    if (!encoding.empty()) encoding_ = encoding;
  }

  // Returns true when the root has been closed.
  bool CloseElement(const std::string& tag, const std::string& pending) {
    const std::string name = Trimmed(tag.substr(1));
    if (name.empty()) throw StreamException("end tag is empty : </ >");
    if (open_.empty()) throw StreamException("start tag is needed before end tag");
    if (open_.back()->GetTag() != name) throw StreamException("start tag and end tag are not match");
    open_.back()->SetText(pending);
    open_.pop_back();
    return open_.empty();
  }

  // Returns true when an empty element became the root.
  bool OpenElement(std::string tag) {
    const bool empty = tag.back() == '/';
    if (empty) {
      tag.pop_back();
      CutBlanks(tag);
      if (tag.empty()) throw StreamException("start tag is empty : < />");
    }
    if (open_.size() >= XmlParser::MAX_DEPTH) throw StreamException("xml elements nested too deeply");
    std::unique_ptr<XmlData> element = CreateXmlData(tag);
    XmlData* raw = element.get();
    if (open_.empty()) {
      root_ = std::move(element);
      if (empty) return true;
    } else {
      open_.back()->AddChild(element.release());
    }
    if (!empty) open_.push_back(raw);
    return false;
  }

  const std::string& text_;
  std::string& encoding_;
  const bool lower_case_;
  std::size_t position_ = 0;
  std::unique_ptr<XmlData> root_;
  std::vector<XmlData*> open_;  // innermost last; owned through root_
};

}  // namespace

namespace detail {

std::string Utf16ToUtf8(const std::string& bytes, bool big_endian) {
  const std::size_t units = bytes.size() / 2;
  auto unit_at = [&](std::size_t i) -> unsigned long {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    return big_endian ? (static_cast<unsigned long>(a) << 8) | b : (static_cast<unsigned long>(b) << 8) | a;
  };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < units; ++i) {
    unsigned long code = unit_at(i);
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (i + 1 >= units) throw StreamException("failed to convert to utf-8");
      const unsigned long low = unit_at(i + 1);
      if (low < 0xDC00 || low > 0xDFFF) throw StreamException("failed to convert to utf-8");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    }
    AppendUtf8(out, code);
  }
  return out;
}

std::string DecodeXmlEntities(const std::string& text) {
  static const struct {
    const char* name;
    char value;
  } PREDEFINED[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
  std::string out;
  out.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t amp = text.find('&', position);
    if (amp == std::string::npos) break;
    out.append(text, position, amp - position);
    position = amp + 1;
    const std::size_t semicolon = text.find(';', position);
    if (semicolon == std::string::npos || semicolon - position > 10) {
      out += '&';
      continue;
    }
    const std::string body = text.substr(position, semicolon - position);
    bool decoded = false;
    if (!body.empty() && body[0] == '#') {
      unsigned long code = 0;
      if (ParseCharacterReference(body.substr(1), code)) {
        AppendUtf8(out, code);
        decoded = true;
      }
    } else {
      for (const auto& entity : PREDEFINED) {
        if (body == entity.name) {
          out += entity.value;
          decoded = true;
          break;
        }
      }
    }
    if (decoded) position = semicolon + 1;
    else out += '&';
  }
  out.append(text, position, std::string::npos);
  return out;
}

}  // namespace detail

std::unique_ptr<XmlData> XmlParser::Read(IInputStream& stream, std::string& encoding, bool lower_case) const {
  std::string bytes = ReadAll(stream);
  if (bytes.size() < 2) throw StreamException(END_OF_FILE);
  const auto first = static_cast<unsigned char>(bytes[0]);
  const auto second = static_cast<unsigned char>(bytes[1]);
  if ((first == 0xFF && second == 0xFE) || (first == '<' && second == 0)) {
    bytes = detail::Utf16ToUtf8(bytes, false);
  } else if ((first == 0xFE && second == 0xFF) || (first == 0 && second == '<')) {
    bytes = detail::Utf16ToUtf8(bytes, true);
  }
  return DocumentParser(bytes, encoding, lower_case).Parse();
}

}  // namespace dwsinger2
