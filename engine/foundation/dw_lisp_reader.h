#pragma once

#include <memory>

#include "engine/foundation/dw_lisp_data.h"
#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Reads parenthesised, Lisp-style text: atoms separated by blanks, nested lists, double quotes that
// protect blanks and parentheses (no escapes), an empty list read as one empty atom. Nesting is kept
// on the heap, so any depth reads without recursion.
class LispReader {
 public:
  virtual ~LispReader() = default;

  // The first element of the stream's first list; null when the first non-blank character is not
  // '(', when the stream ends before that list is closed, or when the stream fails.
  std::unique_ptr<LispData> Read(IInputStream& stream) const;
};

}  // namespace dwsinger2
