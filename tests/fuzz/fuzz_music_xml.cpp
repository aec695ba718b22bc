// MusicXML documents read and replayed as score events into a score.
#include <stdexcept>

#include "engine/score/dw_music_xml_reader.h"
#include "engine/score/dw_temporal_score.h"
#include "tests/fuzz/dw_fuzz_input.h"

using namespace dwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConstMemoryStream file(data, size);
  MusicXmlReader reader;
  if (!reader.ReadXml(file)) return 0;
  try {
    TemporalScore score;
    reader.Write(score);
  } catch (const std::runtime_error&) {
    // A document that is no partwise score, or a value the score types refuse.
  } catch (const std::invalid_argument&) {
  } catch (const std::out_of_range&) {
  }
  return 0;
}
