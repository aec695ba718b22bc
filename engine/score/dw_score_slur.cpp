/*
 * Keeps the slur numbers that start and stop at a note, cancelling a start when its own stop
 * arrives. MergeTo replays one note's lists through the same methods on another, so the cancelling
 * also works across notes.
 */
#include "engine/score/dw_score_slur.h"

#include <algorithm>

namespace dwsinger2 {
namespace {

bool Contains(const std::vector<std::int32_t>& list, int number) {
  return std::find(list.begin(), list.end(), number) != list.end();
}

bool Remove(std::vector<std::int32_t>& list, int number) {
  const auto found = std::find(list.begin(), list.end(), number);
  if (found == list.end()) {
    return false;
  }
  // Erasing one entry is enough, because adding never stores a number twice in a list.
  list.erase(found);
  return true;
}

void PrintList(std::ostream& out, const std::vector<std::int32_t>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    out << (i == 0 ? "" : ", ") << list[i];
  }
}

}  // namespace

void ScoreSlur::AddStart(int number) {
  if (!Contains(start_number_list_, number)) {
    start_number_list_.push_back(number);
  }
}

void ScoreSlur::AddStop(int number) {
  if (Remove(start_number_list_, number)) {
    // After a stop 1 and then a start 1 both lists hold 1; a further stop 1 clears both.
    Remove(stop_number_list_, number);
  } else if (!Contains(stop_number_list_, number)) {
    stop_number_list_.push_back(number);
  }
}

bool ScoreSlur::RemoveFromStartNumberList(int number) { return Remove(start_number_list_, number); }

void ScoreSlur::MergeTo(ScoreSlur& other) const {
  // Stops go first: merging stop 1 and start 1 into a slur with start 1 closes it and reopens it.
  // The other order would ignore the repeated start and then erase it.
  for (const std::int32_t number : stop_number_list_) {
    other.AddStop(number);
  }
  for (const std::int32_t number : start_number_list_) {
    other.AddStart(number);
  }
}

void ScoreSlur::Clear() {
  start_number_list_.clear();
  stop_number_list_.clear();
}

std::ostream& operator<<(std::ostream& out, const ScoreSlur& slur) {
  out << "Start: ";
  PrintList(out, slur.GetStartNumberList());
  out << ", " << "Stop: ";
  PrintList(out, slur.GetStopNumberList());
  return out;
}

}  // namespace dwsinger2
