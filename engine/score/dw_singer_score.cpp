/*
 * Carries MusicXML into and out of the recorded score. The loading forms all end in
 * LoadFromMusicXMLStream, which parses the document before passing any event on, so one that does
 * not parse leaves the recorded score as it was. The saving forms all print through
 * SaveToMusicXMLStream.
 */
#include "engine/score/dw_singer_score.h"

#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/score/dw_music_xml_reader.h"
#include "engine/score/dw_music_xml_writer.h"

namespace dwsinger2 {

StatusCode SingerScore::LoadFromMusicXML(const std::string& path) {
  InputFile file(path, InputFile::TYPE_NONE);
  if (!file.IsValid()) return StatusCode::CODE_IO_ERROR;
  return LoadFromMusicXMLStream(file);
}

StatusCode SingerScore::LoadFromMusicXMLStream(IInputStream& stream) {
  MusicXmlReader reader;
  if (!reader.ReadXml(stream)) return StatusCode::CODE_IO_ERROR;
  doctor_ << reader;
  return StatusCode::CODE_SUCCESS;
}

StatusCode SingerScore::LoadFromMusicXML(const std::vector<unsigned char>& bytes) {
  // Tested here because the pointer overload accepts a size of 0 and would pass an empty document
  // to the parser.
  if (bytes.empty()) return StatusCode::CODE_IO_ERROR;
  return LoadFromMusicXML(bytes.data(), bytes.size());
}

StatusCode SingerScore::LoadFromMusicXML(const unsigned char* data, unsigned long size) {
  if (data == nullptr && size != 0) return StatusCode::CODE_IO_ERROR;
  MemoryStream memory;
  memory << ByteArrayWriter(data, size);
  // Puts the stream back at its start, so that the reader sees the bytes just copied in.
  memory.ResetPointer();
  return LoadFromMusicXMLStream(memory);
}

StatusCode SingerScore::SaveToMusicXMLStream(IOutputStream& stream) const {
  MusicXmlWriter writer;
  writer << doctor_;
  WritableStrStream text(stream);
  return writer.WriteXml(text) ? StatusCode::CODE_SUCCESS : StatusCode::CODE_IO_ERROR;
}

StatusCode SingerScore::SaveToMusicXML(const std::string& path) const {
  // The file is replaced only by a whole document; any failure leaves the earlier file.
  StatusCode result = StatusCode::CODE_SUCCESS;
  const bool written = WriteFileReplacing(path, OutputFile::TYPE_NONE, [&](IOutputStream& file) {
    result = SaveToMusicXMLStream(file);
    // The callback returns nothing, so an exception is its way to report an incomplete document;
    // `result` keeps the status code for the caller.
    if (!(result == StatusCode::CODE_SUCCESS)) throw StreamException("Failed to write MusicXML.");
  });
  // A failed conversion is reported with its own code first; a failure of the file alone leaves
  // `result` at success and becomes CODE_IO_ERROR.
  if (!(result == StatusCode::CODE_SUCCESS)) return result;
  return written ? result : StatusCode::CODE_IO_ERROR;
}

StatusCode SingerScore::SaveToMusicXML(std::vector<unsigned char>& bytes) const {
  MemoryStream memory;
  const StatusCode result = SaveToMusicXMLStream(memory);
  if (!(result == StatusCode::CODE_SUCCESS)) return result;
  bytes.assign(memory.GetBuffer().begin(), memory.GetBuffer().end());
  return result;
}

}  // namespace dwsinger2
