/*
 * Measures a stretch of music in four units at once: number of notes, seconds, points and ticks.
 * Each conversion from ticks uses the tempo given with it, so a sum holds across tempo changes,
 * and addition and subtraction treat all four units alike.
 */
#include "engine/score/dw_score_label_position.h"

namespace dwsinger2 {

namespace {

constexpr uint64_t TICKS_PER_BEAT = 960;
constexpr uint64_t POINTS_PER_TICK_SCALED = 24;

// At tempo 100, 960 ticks give 57600 / 96000 = 0.6 seconds. The product is formed in 64 bits
// because unsigned long has only 32 on some platforms.
double Seconds(unsigned long ticks, double tempo) {
  return static_cast<double>(static_cast<uint64_t>(ticks) * 60) / (tempo * static_cast<double>(TICKS_PER_BEAT));
}

}  // namespace

// Counts as one note even at 0 ticks.
ScoreLabelPosition::ScoreLabelPosition(unsigned long ticks, double tempo)
    : count_(1), time_(Seconds(ticks, tempo)), point_(static_cast<uint64_t>(ticks) * POINTS_PER_TICK_SCALED),
      duration_(ticks) {}

void ScoreLabelPosition::Add(unsigned long ticks, double tempo) { *this += ScoreLabelPosition(ticks, tempo); }

ScoreLabelPosition& ScoreLabelPosition::operator+=(const ScoreLabelPosition& other) {
  count_ += other.count_;
  time_ += other.time_;
  point_ += other.point_;
  duration_ += other.duration_;
  return *this;
}

ScoreLabelPosition& ScoreLabelPosition::operator-=(const ScoreLabelPosition& other) {
  count_ -= other.count_;
  time_ -= other.time_;
  point_ -= other.point_;
  duration_ -= other.duration_;
  return *this;
}

ScoreLabelPosition operator+(const ScoreLabelPosition& a, const ScoreLabelPosition& b) {
  ScoreLabelPosition sum(a);
  return sum += b;
}

ScoreLabelPosition operator-(const ScoreLabelPosition& a, const ScoreLabelPosition& b) {
  ScoreLabelPosition difference(a);
  return difference -= b;
}

std::ostream& operator<<(std::ostream& out, const ScoreLabelPosition& position) {
  return out << "count_:" << position.GetCount() << ", time_:" << position.GetTime()
             << ", point_:" << position.GetPoint() << ", duration_:" << position.GetDuration();
}

}  // namespace dwsinger2
