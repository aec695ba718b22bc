#pragma once

#include <array>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/document/score.h"
#include "app/editor_foundation/main_panel_status.h"
#include "app/wrapper/control_panel_status.h"

// Row colours of the piano roll, ARGB; entry i colours the rows i semitones above the tonic offset.
using RowColourList = std::array<juce::uint32, 12>;

inline constexpr RowColourList DARK_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE{
    0xFF7B615A, 0xFF382E34, 0xFF5B3949, 0xFF372F3C, 0xFF523F5E, 0xFF473C5D,
    0xFF2F2E3E, 0xFF3E3C64, 0xFF2D303F, 0xFF365261, 0xFF2E373C, 0xFF4C5D44};
inline constexpr RowColourList DARK_COLOUR_LIST_OF_MINOR_WHEN_ACTIVE{
    0xFF5F4639, 0xFF382E34, 0xFF5B3949, 0xFF372F3C, 0xFF523F5E, 0xFF473C5D,
    0xFF2F2E3E, 0xFF3E3C64, 0xFF2D303F, 0xFF537080, 0xFF2E373C, 0xFF4C5D44};
inline constexpr RowColourList DARK_COLOUR_LIST_OF_MAJOR_1ST_MEASURE{
    0xFF484854, 0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF303038, 0xFF303038,
    0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF303038};
inline constexpr RowColourList DARK_COLOUR_LIST_OF_MINOR_1ST_MEASURE{
    0xFF303038, 0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF303038, 0xFF303038,
    0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF484854, 0xFF19191F, 0xFF303038};
inline constexpr RowColourList DARK_COLOUR_LIST_WHEN_INACTIVE{
    0xFF303038, 0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF303038, 0xFF303038,
    0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF303038};
inline constexpr RowColourList LIGHT_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE{
    0xFFF7EFE5, 0xFFA78C90, 0xFFDCB5C9, 0xFFA48EA8, 0xFFD1BCE3, 0xFFC3B9E2,
    0xFF8F8DAE, 0xFFB8B9EA, 0xFF8893B3, 0xFFAED4E7, 0xFF8AA7A7, 0xFFC9E2C3};
inline constexpr RowColourList LIGHT_COLOUR_LIST_OF_MINOR_WHEN_ACTIVE{
    0xFFE1C6B4, 0xFFA78C90, 0xFFDCB5C9, 0xFFA48EA8, 0xFFD1BCE3, 0xFFC3B9E2,
    0xFF8F8DAE, 0xFFB8B9EA, 0xFF8893B3, 0xFFD8F4F9, 0xFF8AA7A7, 0xFFC9E2C3};
inline constexpr RowColourList LIGHT_COLOUR_LIST_OF_MAJOR_1ST_MEASURE{
    0xFFFAFAFA, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFDEE3EF,
    0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF};
inline constexpr RowColourList LIGHT_COLOUR_LIST_OF_MINOR_1ST_MEASURE{
    0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFDEE3EF,
    0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFFAFAFA, 0xFFA6A9B4, 0xFFDEE3EF};
inline constexpr RowColourList LIGHT_COLOUR_LIST_WHEN_INACTIVE{
    0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFDEE3EF,
    0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF};
inline constexpr RowColourList GRAY_LIST_OF_MAJOR_WHEN_ACTIVE{
    0xFFD0D0D0, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFC2C2C2,
    0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2};
inline constexpr RowColourList GRAY_LIST_OF_MINOR_WHEN_ACTIVE{
    0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFC2C2C2,
    0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFBBBBBB, 0xFFB3B3B3, 0xFFC2C2C2};
inline constexpr RowColourList GRAY_LIST_WHEN_INACTIVE{
    0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFC2C2C2,
    0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2};

// The area behind the note lane: one band per note row, coloured by its scale degree in the key in force, row
// lines, the quantize grid and the beat and measure lines. Enabled it shows the note-editing look with the
// first measure set apart; disabled (an adjustment lane is on top) the inactive look. Message thread only.
class PianoRollBackground : public juce::Component, public ControlPanelStatus::QuantizationListener {
 public:
  PianoRollBackground(const Score& score, MainPanelStatus& status, int quantizationTicks);

  // Re-selects the colour lists for the theme and the background settings, and re-reads the line and key
  // settings.
  void UpdateLookAndFeels();
  // Notes from `low` to `high` (inclusive) suit the voice; rows outside blend toward the first-measure colours.
  // Equal values: no range.
  void SetRecommendedRange(int low, int high);
  // How far row `note` blends toward the first-measure colour: 0 inside the recommended range.
  float OutOfRangeAmount(int note) const;
  // The row index (colour list entry) of a note under the key mark (mode, fifths).
  int RowIndex(int note, unsigned long mode, int fifths) const;

  void QuantizationChanged(const SingerConstants::QuantizationInfo& info) override;
  void lookAndFeelChanged() override;
  void paint(juce::Graphics& g) override;

 private:
  void PaintRows(juce::Graphics& g);
  void PaintVerticalLines(juce::Graphics& g);

  const Score& score_;
  MainPanelStatus& status_;
  int grid_step_;
  std::vector<juce::Colour> major_rows_;
  std::vector<juce::Colour> minor_rows_;
  std::vector<juce::Colour> major_first_measure_;
  std::vector<juce::Colour> minor_first_measure_;
  std::vector<juce::Colour> inactive_rows_;
  bool line_display_on_adjust_screen_ = false;
  bool key_relative_colouring_ = true;
  int recommended_low_ = 0;
  int recommended_high_ = 0;
};
