#pragma once

#include <optional>

#include "app/editor_foundation/main_panel_status.h"

// Where the rows of the piano roll lie on a component of height `height`: one row per note number 16 to 115,
// the part [lo, hi] of the vertical view range (-0.5 to 0.5, lo at the top) filling the height.
class PianoRollRows {
 public:
  // Empty when the height or the view range has no extent: every position would divide by zero.
  static std::optional<PianoRollRows> Make(double height, double lo, double hi);
  static std::optional<PianoRollRows> Make(double height, const MainPanelStatus& status);

  double RowHeight() const { return row_height_; }
  // The note number at the bottom edge, with the part of its row that is cut off.
  double LowestRow() const { return lowest_row_; }
  int LowestVisibleNote() const { return static_cast<int>(lowest_row_); }
  int HighestVisibleNote() const { return highest_visible_note_; }
  bool IsVisible(int note) const { return note >= LowestVisibleNote() && note <= highest_visible_note_; }
  double RowTop(int note) const { return height_ - row_height_ * (note - lowest_row_ + 1.0); }
  double RowBottom(int note) const { return height_ - row_height_ * (note - lowest_row_); }
  // The note whose row holds y (truncated toward zero, as the rows are counted from the bottom).
  int NoteAt(double y) const;

 private:
  PianoRollRows(double height, double lo, double hi);

  double height_;
  double row_height_;
  double lowest_row_;
  int highest_visible_note_;
};

// Where ticks lie on a component of width `width` showing the display range of a main panel.
class PianoRollTimeAxis {
 public:
  // Empty when the width or the display range has no extent.
  static std::optional<PianoRollTimeAxis> Make(double width, const MainPanelStatus& status);

  double X(double tick) const { return (tick - start_) * width_ / (static_cast<double>(end_) - start_); }
  int Start() const { return start_; }
  int End() const { return end_; }
  // Display ticks per pixel.
  double TicksPerPixel() const { return (static_cast<double>(end_) - start_) / width_; }

 private:
  PianoRollTimeAxis(double width, int start, int end) : width_(width), start_(start), end_(end) {}

  double width_;
  int start_;
  int end_;
};

// The note number of a song note: its pitch index plus 12, or 127 for an index outside the 100 rows' range.
int NoteNumberOf(int pitchStep, int pitchOctave);
