#pragma once

#include <memory>
#include <string>

#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_xml_data.h"
#include "engine/foundation/dw_xml_parser.h"
#include "engine/score/dw_score_writable.h"

namespace dwsinger2 {

// Reads a partwise MusicXML document and replays it as score events with lengths in ticks
// (960 per quarter). Each measure is forced to the length of its time signature.
class MusicXmlReader : public IScoreWriter {
 public:
  // Holds an empty one-part skeleton score until a document is read.
  MusicXmlReader();
  ~MusicXmlReader() override;
  MusicXmlReader(const MusicXmlReader&) = delete;
  MusicXmlReader& operator=(const MusicXmlReader&) = delete;

  // Replaces the document with the one the stream holds, tags lower-cased. False when the
  // document does not parse; the reader then holds no document at all.
  bool ReadXml(IInputStream& stream);
  // The current document; null after a failed ReadXml.
  const XmlData* GetXmlData() const { return xml_data_.get(); }
  // Sends the encoding, then every measure of every part, each measure as one block.
  // Throws std::runtime_error for a root that is not a partwise score, an unknown tie or slur
  // type or a divisions value that is not a positive number; value types throw for their words.
  void Write(IScoreWritable& sink) const override;
  // Restores the skeleton score.
  void Clear();

 private:
  XmlParser parser_;
  std::unique_ptr<XmlData> xml_data_;
  // The encoding the last document declared.
  std::string encoding_;
};

}  // namespace dwsinger2
