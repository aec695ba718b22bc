/*
 * Answers single network input values from a label or from a frame's timing. The label questions
 * pull a field's text through an extractor, answer 0 for an unknown field, and otherwise parse it,
 * look it up in a table or compare it. The reserved questions compute a raw position or duration
 * and send it through Clip and then Map, except for the two that take an argument, which write
 * their answer directly. Each Compile is const and keeps nothing between calls.
 */
#include "engine/synthesis/neural/dw_dnn_label_questions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/foundation/dw_configuration.h"

namespace dwsinger2 {

namespace {

bool IsUnknownField(const std::string& field) { return field.empty() || field == "xx" || field == "x"; }

}  // namespace

// An entry's index decides the value the network sees, so the order is fixed. A4 sits at index 57
// and answers 57 / 120 = 0.475.
const char* const MUSICAL_PITCH_ABS_PATTERNS[120] = {
    "C0", "Db0", "D0", "Eb0", "E0", "F0", "Gb0", "G0", "Ab0", "A0", "Bb0", "B0",
    "C1", "Db1", "D1", "Eb1", "E1", "F1", "Gb1", "G1", "Ab1", "A1", "Bb1", "B1",
    "C2", "Db2", "D2", "Eb2", "E2", "F2", "Gb2", "G2", "Ab2", "A2", "Bb2", "B2",
    "C3", "Db3", "D3", "Eb3", "E3", "F3", "Gb3", "G3", "Ab3", "A3", "Bb3", "B3",
    "C4", "Db4", "D4", "Eb4", "E4", "F4", "Gb4", "G4", "Ab4", "A4", "Bb4", "B4",
    "C5", "Db5", "D5", "Eb5", "E5", "F5", "Gb5", "G5", "Ab5", "A5", "Bb5", "B5",
    "C6", "Db6", "D6", "Eb6", "E6", "F6", "Gb6", "G6", "Ab6", "A6", "Bb6", "B6",
    "C7", "Db7", "D7", "Eb7", "E7", "F7", "Gb7", "G7", "Ab7", "A7", "Bb7", "B7",
    "C8", "Db8", "D8", "Eb8", "E8", "F8", "Gb8", "G8", "Ab8", "A8", "Bb8", "B8",
    "C9", "Db9", "D9", "Eb9", "E9", "F9", "Gb9", "G9", "Ab9", "A9", "Bb9", "B9",
};

// The interval p0 is the middle entry, index 19, and answers 19 / 39, about 0.487, not 0.
const char* const MUSICAL_PITCH_DELTA_PATTERNS[39] = {
    "m19", "m18", "m17", "m16", "m15", "m14", "m13", "m12", "m11", "m10", "m9", "m8", "m7",
    "m6",  "m5",  "m4",  "m3",  "m2",  "m1",  "p0",  "p1",  "p2",  "p3",  "p4", "p5", "p6",
    "p7",  "p8",  "p9",  "p10", "p11", "p12", "p13", "p14", "p15", "p16", "p17", "p18", "p19",
};

const char* const MUSICAL_DYNAMIC_PATTERNS[11] = {"p4", "p3", "p2", "p1", "mp", "n", "mf", "f1", "f2", "f3", "f4"};

const char* const MUSICAL_PITCH_ABS_LEFT_DELIMITERS[3] = {"/D:", "/E:", "/F:"};
const char* const MUSICAL_PITCH_ABS_RIGHT_DELIMITERS[3] = {"!", "]", "#"};
const char* const MUSICAL_PITCH_DELTA_LEFT_DELIMITERS[2] = {"~", "+"};
const char* const MUSICAL_PITCH_DELTA_RIGHT_DELIMITERS[2] = {"+", "!"};

// The index is the id that ReservedQuestion::Compile switches on, so an entry can't move without
// its case.
const char* const ReservedQuestion::RESERVED_NAMES[COUNT] = {
    "Pos_C-State_in_Phone(Fw)",
    "Pos_C-State_in_Phone(Bw)",
    "Pos_C-Frame_in_State(Fw)",
    "Pos_C-Frame_in_State(Bw)",
    "Pos_C-Frame_in_Phone(Fw)",
    "Pos_C-Frame_in_Phone(Bw)",
    "Phone_Duration",
    "Pos_Percent_C-Frame_in_Phone(Fw)",
    "Pos_Percent_C-Frame_in_Phone(Bw)",
    "Pos_Cos_C-Frame_in_Phone(",
    "Idx_C-State_in_Phone(",
    "Log_Pos_C-Frame_in_Phone(Fw)",
    "Log_Pos_C-Frame_in_Phone(Bw)",
    "Log_Phone_Duration",
    "Pos_to_Half_C-Frame_in_Phone(Fw)",
    "Pos_to_Half_C-Frame_in_Phone(Bw)",
    "Phoneme_Duration",
};

double QuestionScale::Clip(double value) const { return std::min(clip_max, std::max(clip_min, value)); }

// Testing both ends first keeps the division away from a zero width: with min equal to max, a
// number is either at most min or above max. With min 2 and max 10, 4 maps to 0.25.
double QuestionScale::Map(double clipped) const {
  if (clipped <= min) return 0;
  if (clipped >= max) return 1;
  return (clipped - min) / (max - min);
}

bool IntQuestion::Compile(const AnalyzedContext& context, double* value) const {
  const std::string& field = extractor_.Extract(context);
  *value = IsUnknownField(field) ? 0 : scale_.Scale(FromStr<double>(field));
  return true;
}

bool ReservedQuestion::Compile(const ITimingInfoGetter::TimingInfo& timing, double* value) const {
  const double f = timing.frame_in_phoneme;
  const double F = timing.phoneme_frames;
  const double g = timing.frame_in_state;
  const double G = timing.state_frames;
  const double s = timing.state;
  const double S = timing.states;
  double raw = 0;
  // Frames and states count from 0 in the timing. With 5 states, the first answers 2 forward and 6
  // backward, the last 6 and 2.
  switch (id_) {
    case 0: raw = s + 2; break;
    case 1: raw = S - s + 1; break;
    case 2: raw = g + 1; break;
    case 3: raw = G - g; break;
    case 4: raw = f + 1; break;
    case 5: raw = F - f; break;
    case 6: raw = F; break;
    // A phoneme of one frame would divide by zero, so it answers the midpoint. With 5 frames,
    // frame 1 is at 25 forward and 75 backward.
    case 7: raw = F == 1 ? 50 : f * 100 / (F - 1); break;
    case 8: raw = F == 1 ? 50 : (F - 1 - f) * 100 / (F - 1); break;
    case COSINE: return CompileCosine(timing, value);
    case STATE_INDEX: {
      const auto n = FromStr<unsigned int>(argument_);
      // State numbers start at 2, so 5 states accept 2 to 6, and "3" answers 1 only in state 1.
      if (n < 2 || n >= S + 2) return false;
      *value = s + 2 == n ? 1 : 0;
      return true;
    }
    case 11: raw = std::log(f + 1); break;
    case 12: raw = std::log(F - f); break;
    case 13: raw = std::log(F); break;
    case 14: raw = f + 1; break;
    case 15: raw = F - f; break;
    case 16: raw = F; break;
    default: return false;
  }
  double clipped = scale_.Clip(raw);
  // The half-length cap comes after Clip and can therefore go below clip_min. In a phoneme of 10
  // frames, frame 7 has the raw forward value 8 and is held at 5.
  if (id_ == 14 || id_ == 15) clipped = std::min(clipped, F * 0.5);
  *value = scale_.Map(clipped);
  return true;
}

// The digits are samples spread evenly over the phoneme, joined by half cosine waves. For "010"
// and 10 frames, frame 2 gives x = 0.4, on the rise from 0 to 1, and answers about 0.345; frame 5
// gives x = 1 and answers 1.
bool ReservedQuestion::CompileCosine(const ITimingInfoGetter::TimingInfo& timing, double* value) const {
  if (!std::all_of(argument_.begin(), argument_.end(), [](char c) { return c == '0' || c == '1'; })) return false;
  const std::size_t n = argument_.size();
  if (n < 2) return true;  // one sample gives no curve
  // A frame at or beyond the phoneme's end would sample past the last digit.
  if (timing.frame_in_phoneme >= timing.phoneme_frames) return false;
  // The frame is before the phoneme's end here, so x stays below n - 1 and k + 1 is still a valid
  // index.
  const double x = static_cast<double>(timing.frame_in_phoneme) * static_cast<double>(n - 1) / timing.phoneme_frames;
  const auto k = static_cast<std::size_t>(std::floor(x));
  const double t = x - static_cast<double>(k);
  const char from = argument_[k];
  const char to = argument_[k + 1];
  if (from == to) {
    *value = from == '1' ? 1 : 0;
  } else if (from == '1') {
    *value = 0.5 * std::cos(std::numbers::pi * t) + 0.5;
  } else {
    *value = 0.5 * std::cos(std::numbers::pi * (t + 1)) + 0.5;
  }
  return true;
}

bool SpecialQuestion::Compile(const AnalyzedContext& context, double* value) const {
  const std::string& field = extractor_.Extract(context);
  *value = 0;
  if (IsUnknownField(field)) return true;
  for (std::size_t i = 0; i < length_; ++i) {
    // The first match ends the search. Index 0 answers 0, the same as absent text, and the last
    // entry stays below 1: "f4" answers 10 / 11.
    if (field == table_[i]) {
      *value = static_cast<double>(i) / static_cast<double>(length_);
      break;
    }
  }
  return true;
}

bool HLQuestion::Compile(const AnalyzedContext& context, double* value) const {
  const std::string& accent_field = accent_.Extract(context);
  const std::string& mora_field = mora_.Extract(context);
  *value = 0;
  if (IsUnknownField(accent_field) || IsUnknownField(mora_field)) return true;
  const int accent = FromStr<int>(accent_field);
  const int mora = FromStr<int>(mora_field);
  // An accent value of 0 is high whatever the mora. A negative one is low on mora 1 only: with -2,
  // mora 1 is low and mora 2 is high.
  const bool low = accent > 0 || (accent < 0 && mora == 1);
  *value = high_ != low ? 1 : 0;
  return true;
}

}  // namespace dwsinger2
