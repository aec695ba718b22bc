#pragma once

#include <string>

#include "engine/score/dw_score_note.h"

namespace dwsinger2 {

// A sung quarter note (960 ticks) with the lyric, no pitch given.
inline ScoreNote SungQuarter(const std::string& lyric) {
  ScoreNote note;
  note.SetRest(false);
  note.SetDuration(960);
  note.SetLyric(lyric);
  return note;
}

inline ScoreNote RestOf(unsigned long ticks) {
  ScoreNote note;
  note.SetDuration(ticks);
  return note;
}

}  // namespace dwsinger2
