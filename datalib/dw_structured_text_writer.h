#pragma once

#include <ostream>

#include "engine/foundation/dw_string_streamable.h"
#include "engine/text/dw_structured_text.h"

namespace dwsynthesisdata {

// Prints a structured text as tagged markup on one line: word elements, optionally inside linguistic
// and acoustic phrase elements, attributes in byte order of their names, internal ("_") names left out.
// Nothing is escaped: the markup is kept as text, never parsed here.
class StructuredTextWriter : public dwsinger2::IStringWritable {
 public:
  static constexpr unsigned char ACOUSTIC_PHRASE = 2;
  static constexpr unsigned char LINGUISTIC_PHRASE = 4;

  // The text must outlive the writer.
  StructuredTextWriter(const dwsinger2::StructuredText& text, unsigned char flags) : text_(text), flags_(flags) {}

  std::ostream& ToAsciiStream(std::ostream& out) const override;

 private:
  const dwsinger2::StructuredText& text_;
  unsigned char flags_;
};

}  // namespace dwsynthesisdata
