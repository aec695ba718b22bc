#pragma once

#include <initializer_list>

#include "datalib/dw_track_records.h"
#include "engine/foundation/dw_xml_data.h"

namespace dwsynthesisdata::detail {

// A parameter lane of a song unit and the curve id it carries, in the order lanes are read and written.
struct Lane {
  const char* tag;
  unsigned long id;
};
inline constexpr Lane LANES[] = {{"Timing", 1}, {"LogF0", 8}, {"C0", 7},    {"VibAmp", 9},
                                 {"VibFrq", 10}, {"Alpha", 6}, {"Husky", 12}};
inline constexpr unsigned long ALPHA_LANE_ID = 6;

// The tuning reference that a pitch shift of 0 stands for.
inline constexpr double PITCH_REFERENCE_HZ = 440.0;

// Alpha is kept in files around 0.55 and in records as a shift around 0.
inline double AlphaShiftFromFile(double alpha) { return (alpha - 0.55) * 20.0; }
inline double AlphaToFile(double shift) { return shift / 20.0 + 0.55; }

// A curve entry that holds a value rather than one of the two markers; shifts leave markers alone.
inline bool IsValue(double entry) { return entry != UNSET_VALUE && entry != NO_DATA_VALUE; }

inline bool IsTrue(const std::string& text) { return text == "true"; }

// Every named attribute is present and non-empty.
inline bool HasAll(const dwsinger2::XmlData& element, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (element.GetAttribute(name).empty()) return false;
  }
  return true;
}

}  // namespace dwsynthesisdata::detail
