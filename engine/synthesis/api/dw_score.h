#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dwsinger2 {

class SingerScore;

// Receiver of a score as a stream of marks, notes and rests; each call answers a status number
// (0 success, 5 a refused value). Lengths are ticks, 960 per quarter note.
class IDWScore {
 public:
  virtual ~IDWScore() = default;
  // mode: 0 major, 1 minor.
  virtual unsigned long AddKeyMark(unsigned long mode, int fifths) = 0;
  virtual unsigned long AddBeatMark(unsigned long beats, unsigned long beatType) = 0;
  // Quarter notes per minute.
  virtual unsigned long AddTempoMark(double tempo) = 0;
  // 0 pppp .. 5 neutral .. 10 ffff.
  virtual unsigned long AddSuddenDynamicsMark(unsigned long index) = 0;
  // 0 crescendo start, 1 crescendo stop, 2 diminuendo start, 3 diminuendo stop.
  virtual unsigned long AddGradualDynamicsMark(unsigned long index) = 0;
  // noteNumber = octave * 12 + pitch class; tie and slur: 0 none, 1 start, 2 stop; syllabic: 0 single,
  // 1 begin, 2 middle, 3 end; language: the analysis language number 1 to 6, 0 unknown.
  virtual unsigned long AddNote(unsigned long length, const std::string& lyric, unsigned long noteNumber,
                                bool accent, bool staccato, unsigned long tie, unsigned long slur,
                                unsigned long syllabic, bool breath, unsigned long language) = 0;
  virtual unsigned long AddRest(unsigned long length) = 0;
};

// A score to sing: built call by call or from MusicXML, and replayed into any IDWScore.
class DWScore : public IDWScore {
 public:
  DWScore();
  ~DWScore() override;
  DWScore(const DWScore&) = delete;
  DWScore& operator=(const DWScore&) = delete;

  unsigned long Clear();
  unsigned long LoadFromMusicXML(const std::string& path);
  unsigned long LoadFromMusicXML(const std::vector<unsigned char>& bytes);
  unsigned long LoadFromMusicXML(const unsigned char* data, unsigned long size);
  unsigned long SaveToMusicXML(const std::string& path) const;
  unsigned long SaveToMusicXML(std::vector<unsigned char>& bytes) const;

  unsigned long AddKeyMark(unsigned long mode, int fifths) override;
  unsigned long AddBeatMark(unsigned long beats, unsigned long beatType) override;
  unsigned long AddTempoMark(double tempo) override;
  unsigned long AddSuddenDynamicsMark(unsigned long index) override;
  unsigned long AddGradualDynamicsMark(unsigned long index) override;
  unsigned long AddNote(unsigned long length, const std::string& lyric, unsigned long noteNumber, bool accent,
                        bool staccato, unsigned long tie, unsigned long slur, unsigned long syllabic, bool breath,
                        unsigned long language) override;
  unsigned long AddRest(unsigned long length) override;

  // Replays every event into `sink`, stopping with 5 at the first call it refuses.
  unsigned long CopyTo(IDWScore& sink) const;

 private:
  friend class DWAnalyzer;

  std::unique_ptr<SingerScore> score_;
};

}  // namespace dwsinger2
