#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream.h"
#include "engine/score/dw_label_analyzer.h"

namespace dwtest {

// A singing-label context whose only set field is the current phoneme.
inline dwsinger2::AnalyzedContext Phoneme(const std::string& phoneme) {
  dwsinger2::AnalyzedContext context;
  context.Resize(118);
  context.Set(3, phoneme);
  return context;
}

// `count` PDFs of `size` floats; every float of PDF i is i, so that a selected PDF names itself.
inline std::vector<float> NumberedPdfs(unsigned count, unsigned size) {
  std::vector<float> values;
  for (unsigned i = 0; i < count; ++i) values.insert(values.end(), size, static_cast<float>(i));
  return values;
}

// The stream form of an object.
inline std::string StreamForm(const dwsinger2::IStreamWritable& object) {
  dwsinger2::MemoryStream stream;
  stream << object;
  return std::string(stream.GetBuffer().begin(), stream.GetBuffer().end());
}

// Reads an object back from a stream form.
inline void ReadBack(const std::string& bytes, dwsinger2::IStreamReadable& object) {
  dwsinger2::MemoryStream stream;
  stream << dwsinger2::ByteArrayWriter(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  stream.ResetPointer();
  stream >> object;
}

}  // namespace dwtest
