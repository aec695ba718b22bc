#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_xml_data.h"

namespace dwsinger2 {

// Reads a whole XML document (UTF-8, 8-bit or UTF-16) into an element tree.
class XmlParser {
 public:
  // Deepest element nesting read; a deeper document is refused, so that no caller walking or
  // freeing the tree recursively can run out of stack.
  static constexpr std::size_t MAX_DEPTH = 256;

  virtual ~XmlParser() = default;

  // Returns the root element. A declared encoding is stored into `encoding`; with `lower_case`
  // every tag text (names, attribute names and values) is lower-cased, element text never is.
  // Every failure throws StreamException; nothing of a partial tree survives it.
  std::unique_ptr<XmlData> Read(IInputStream& stream, std::string& encoding, bool lower_case) const;
};

namespace detail {
// UTF-16 in the given byte order to UTF-8; an odd last byte is ignored.
std::string Utf16ToUtf8(const std::string& bytes, bool big_endian);
// Replaces the predefined entities and numeric character references; anything else stays as written.
std::string DecodeXmlEntities(const std::string& text);
}  // namespace detail

}  // namespace dwsinger2
