#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_xml_data.h"
#include "engine/score/dw_score_writable.h"

namespace dwsinger2 {

class ScoreConverter;

// Text output to an engine stream: every piece is handed to the stream as soon as it is formatted.
class WritableStrStream {
 public:
  explicit WritableStrStream(IOutputStream& stream) : stream_(stream) {}
  virtual ~WritableStrStream() = default;
  WritableStrStream(const WritableStrStream&) = delete;
  WritableStrStream& operator=(const WritableStrStream&) = delete;

  WritableStrStream& operator<<(const char* text);
  WritableStrStream& operator<<(const std::string& text);
  // The element and its whole tree, as one piece.
  WritableStrStream& operator<<(const XmlData& element);

  // False once the stream has refused part of a piece; later pieces are then dropped,
  // so the output never has a gap in the middle.
  bool IsGood() const { return good_; }

 private:
  void Flush();

  IOutputStream& stream_;
  std::ostringstream buffer_;
  bool good_ = true;
};

// Builds a MusicXML 2.0 partwise document from score events: notes are laid into measures by
// the running time signature, split at bar lines into tied pieces, and written with 960
// divisions per quarter, their note type, dots and triplet marking chosen from the length.
class MusicXmlWriter : public IScoreWritable {
 public:
  static constexpr const char* DEFAULT_ENCODING = "utf-8";

  MusicXmlWriter();
  ~MusicXmlWriter() override;
  MusicXmlWriter(const MusicXmlWriter&) = delete;
  MusicXmlWriter& operator=(const MusicXmlWriter&) = delete;

  void SetEncoding(const std::string& encoding) override;
  void AddTempoMark(double tempo) override;
  // Throws std::invalid_argument for a time signature whose measure is 0 ticks long.
  void AddBeatMark(const ScoreBeat& beat) override;
  void AddDynamicsMark(const ScoreDynamics& dynamics) override;
  void AddKeyMark(const ScoreKey& key) override;
  void StartCrescendo() override;
  void StartDiminuendo() override;
  void StopCrescendo() override;
  void StopDiminuendo() override;
  void AddNote(const ScoreNote& note) override;

  // 0 none, 1 G clef, 2 F clef, 3 C clef; anything larger throws std::runtime_error.
  void SetClef(unsigned long clef);
  // Prints the declaration, the document type and the document (after applying the clef to
  // it). False when the stream did not take every byte.
  bool WriteXml(WritableStrStream& stream) const;
  // Prints a copy of `read_document`, a document read from a file, with this writer's changes laid
  // into it: its lyric texts where they agree with the copy's apart from pronunciation markup
  // (`converter` gives the character sizes of the encoding), the first lyric of each note moved to
  // the note's end, its breath marks as up-bows, its clef, and no "new-system" supports. Notes are
  // paired by position. False, nothing printed, when the texts of the last note pair disagree, or
  // when the stream did not take every byte. Neither document changes.
  bool WriteXml(WritableStrStream& stream, const XmlData& read_document, const ScoreConverter& converter) const;
  // Starts a new document; the key, the encoding and the clef stay.
  void clear();
  const XmlData* GetXmlData() const { return root_.get(); }
  // Appends a ready element to the open measure.
  void AddXmlData(std::unique_ptr<XmlData> element);
  // Closes the open measure; the next element opens a new one.
  void FixMeasure();

 private:
  void InitXmlData();
  XmlData& GetLastMeasure();
  void SetHeadMeasureTag(XmlData& measure) const;
  void SetNoteTag(const ScoreNote& note);
  void SetWedgeTag(const std::string& type);

  std::unique_ptr<XmlData> root_;
  std::string encoding_ = DEFAULT_ENCODING;
  // The "part" element inside root_.
  XmlData* part_ = nullptr;
  ScoreBeat beat_;
  ScoreKey key_;
  // The measure receiving new elements, inside root_; null when none is open.
  XmlData* measure_ = nullptr;
  std::uint64_t measure_count_ = 0;
  ScoreSyllabic prev_syllabic_ = ScoreSyllabic::SINGLE;
  // Ticks already filled in the open measure.
  std::uint64_t position_ = 0;
  unsigned long clef_ = 0;
};

}  // namespace dwsinger2
