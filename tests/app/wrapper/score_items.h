/*
 * Turns the calls that write a song into the engine's score interface into short strings, kept in
 * call order, so a test can compare a whole song with a plain list.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/synthesis/api/dw_score.h"

namespace dwtest {

// A song's items in order, as text: "tempo 120", "beat 4/4", "rest 960", "note 960 60".
class ScoreItems : public dwsinger2::IDWScore {
 public:
  unsigned long AddKeyMark(unsigned long, int fifths) override { return Add("key " + std::to_string(fifths)); }
  unsigned long AddBeatMark(unsigned long beats, unsigned long beatType) override {
    return Add("beat " + std::to_string(beats) + "/" + std::to_string(beatType));
  }
  // The cast cuts off the fraction, so a tempo of 120.9 would also read "tempo 120".
  unsigned long AddTempoMark(double tempo) override { return Add("tempo " + std::to_string(static_cast<int>(tempo))); }
  // Dynamics leave no item, so a comparison of items cannot tell whether they were written.
  unsigned long AddSuddenDynamicsMark(unsigned long) override { return 0; }
  unsigned long AddGradualDynamicsMark(unsigned long) override { return 0; }
  // Only the length and the pitch reach the text; a wrong lyric goes unnoticed here.
  unsigned long AddNote(unsigned long length, const std::string&, unsigned long noteNumber, bool, bool, unsigned long,
                        unsigned long, unsigned long, bool, unsigned long) override {
    return Add("note " + std::to_string(length) + " " + std::to_string(noteNumber));
  }
  unsigned long AddRest(unsigned long length) override { return Add("rest " + std::to_string(length)); }
  std::vector<std::string> items;

 private:
  unsigned long Add(const std::string& item) {
    items.push_back(item);
    return 0;
  }
};

}  // namespace dwtest
