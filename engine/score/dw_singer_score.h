#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_stream.h"
#include "engine/score/dw_score_doctor.h"
#include "engine/score/dw_score_writable.h"

namespace dwsinger2 {

// The score behind a public score handle: records events through a ScoreDoctor, which repairs
// every note on the way in, and loads and saves MusicXML from files, streams or bytes.
// Loading appends to what is recorded; exceptions of the MusicXML conversion pass through.
class SingerScore : public IScoreWritable, public IScoreWriter {
 public:
  void SetEncoding(const std::string& encoding) override { doctor_.SetEncoding(encoding); }
  void AddTempoMark(double tempo) override { doctor_.AddTempoMark(tempo); }
  void AddBeatMark(const ScoreBeat& beat) override { doctor_.AddBeatMark(beat); }
  void AddDynamicsMark(const ScoreDynamics& dynamics) override { doctor_.AddDynamicsMark(dynamics); }
  void AddKeyMark(const ScoreKey& key) override { doctor_.AddKeyMark(key); }
  void StartCrescendo() override { doctor_.StartCrescendo(); }
  void StartDiminuendo() override { doctor_.StartDiminuendo(); }
  void StopCrescendo() override { doctor_.StopCrescendo(); }
  void StopDiminuendo() override { doctor_.StopDiminuendo(); }
  void AddNote(const ScoreNote& note) override { doctor_.AddNote(note); }
  void Write(IScoreWritable& sink) const override { doctor_.Write(sink); }

  // CODE_IO_ERROR when the file cannot be opened or the document does not parse.
  StatusCode LoadFromMusicXML(const std::string& path);
  StatusCode LoadFromMusicXMLStream(IInputStream& stream);
  // CODE_IO_ERROR for no bytes.
  StatusCode LoadFromMusicXML(const std::vector<unsigned char>& bytes);
  StatusCode LoadFromMusicXML(const unsigned char* data, unsigned long size);

  // CODE_IO_ERROR when the stream does not take the whole document.
  StatusCode SaveToMusicXMLStream(IOutputStream& stream) const;
  // CODE_IO_ERROR when the file cannot be created or written.
  StatusCode SaveToMusicXML(const std::string& path) const;
  // On success `bytes` holds exactly the document; otherwise it is untouched.
  StatusCode SaveToMusicXML(std::vector<unsigned char>& bytes) const;

  // The recorded events; the facade clears a score through it.
  ScoreDoctor& GetDoctor() { return doctor_; }

 private:
  ScoreDoctor doctor_;
};

}  // namespace dwsinger2
