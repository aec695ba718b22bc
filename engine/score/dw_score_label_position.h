#pragma once

#include <cstdint>
#include <ostream>

namespace dwsinger2 {

// A stretch of score counted four ways at once: notes, seconds, points (a 96th of a whole note,
// 40 ticks) and ticks (960 per quarter). Seconds follow the tempo of each piece as it was added.
// Subtraction may take the count or the points below zero; they then wrap and read with the top bit
// set, which the label adapters refuse as out of range.
class ScoreLabelPosition {
 public:
  ScoreLabelPosition() = default;
  // One piece: count 1.
  ScoreLabelPosition(unsigned long ticks, double tempo);
  ScoreLabelPosition(const ScoreLabelPosition&) = default;
  ScoreLabelPosition& operator=(const ScoreLabelPosition&) = default;
  virtual ~ScoreLabelPosition() = default;

  // One more piece of `ticks` at `tempo`: count + 1.
  void Add(unsigned long ticks, double tempo);

  ScoreLabelPosition& operator+=(const ScoreLabelPosition& other);
  ScoreLabelPosition& operator-=(const ScoreLabelPosition& other);

  void SetCount(unsigned long count) { count_ = count; }
  unsigned long GetCount() const { return count_; }
  double GetTime() const { return time_; }
  // Whole points; the remainder of a sum of pieces is dropped only here.
  unsigned long GetPoint() const { return point_ / POINT_SCALE; }
  unsigned long GetDuration() const { return duration_; }

  // The count or the points went below zero.
  bool IsCountNegative() const { return (count_ >> 63) != 0; }
  bool IsPointNegative() const { return (point_ >> 63) != 0; }

 private:
  // point_ holds ticks x 24, that is points x 960.
  static constexpr uint64_t POINT_SCALE = 960;

  uint64_t count_ = 0;
  double time_ = 0.0;
  uint64_t point_ = 0;
  uint64_t duration_ = 0;
};

ScoreLabelPosition operator+(const ScoreLabelPosition& a, const ScoreLabelPosition& b);
ScoreLabelPosition operator-(const ScoreLabelPosition& a, const ScoreLabelPosition& b);

// "count_:1, time_:0.5, point_:24, duration_:960", for diagnostics.
std::ostream& operator<<(std::ostream& out, const ScoreLabelPosition& position);

}  // namespace dwsinger2
