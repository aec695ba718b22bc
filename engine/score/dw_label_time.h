#pragma once

namespace dwsinger2 {

// The begin and end time of an analysed label, in seconds; NO_TIME marks a time as unset.
class LabelTime {
 public:
  static constexpr double NO_TIME = -1.0;

  virtual ~LabelTime() = default;

  void SetBeginTime(double seconds) { begin_time_ = seconds; }
  void SetEndTime(double seconds) { end_time_ = seconds; }
  void UnsetBeginTime() { begin_time_ = NO_TIME; }
  void UnsetEndTime() { end_time_ = NO_TIME; }
  double GetBeginTime() const { return begin_time_; }
  double GetEndTime() const { return end_time_; }

 private:
  double begin_time_ = NO_TIME;
  double end_time_ = NO_TIME;
};

}  // namespace dwsinger2
