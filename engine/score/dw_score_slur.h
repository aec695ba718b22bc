#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

namespace dwsinger2 {

// The numbered slurs (MusicXML slur numbers) that start and stop at one note.
// Each list holds a number at most once, in insertion order.
class ScoreSlur {
 public:
  ScoreSlur() = default;
  virtual ~ScoreSlur() = default;

  const std::vector<std::int32_t>& GetStartNumberList() const { return start_number_list_; }
  const std::vector<std::int32_t>& GetStopNumberList() const { return stop_number_list_; }

  void AddStart(int number);
  // Closes the slur of that number if it starts here (leaving neither list holding it);
  // otherwise records it as a stop.
  void AddStop(int number);
  // True when the number was in the start list.
  bool RemoveFromStartNumberList(int number);
  bool NoSlur() const { return start_number_list_.empty() && stop_number_list_.empty(); }
  // Applies this slur's stops, then its starts, to `other`.
  void MergeTo(ScoreSlur& other) const;
  void Clear();

 private:
  std::vector<std::int32_t> start_number_list_;
  std::vector<std::int32_t> stop_number_list_;
};

// Prints "Start: 1, 2, Stop: 1".
std::ostream& operator<<(std::ostream& out, const ScoreSlur& slur);

}  // namespace dwsinger2
