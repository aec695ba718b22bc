// XML documents in any of the parser's encodings, read into a tree and written back as text (the MusicXML
// target reads them lower-cased).
#include <sstream>

#include "engine/foundation/dw_xml_parser.h"
#include "tests/fuzz/dw_fuzz_input.h"

using namespace dwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConstMemoryStream file(data, size);
  try {
    std::string encoding;
    const std::unique_ptr<XmlData> root = XmlParser().Read(file, encoding, false);
    std::ostringstream text;
    if (root) root->ToAsciiStream(text);
  } catch (const StreamException&) {
    // Refused input is the expected outcome for most bytes.
  }
  return 0;
}
