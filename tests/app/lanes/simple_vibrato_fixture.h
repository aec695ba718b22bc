#pragma once

#include <cmath>
#include <memory>

#include "app/lanes/simplified_vibrato_panel.h"
#include "tests/app/lanes/vibrato_lane_fixture.h"

// The vibrato lane fixture's song seen by the simple view over 100 x 200 pixels, with the pitch lane's range: the
// pitch is 220 Hz, with a vibrato of 50 cents at 4 Hz over coarse ticks 20 to 29 (a sine on the pitch) and over
// 50 to 64 (where the pitch stays flat); no generated vibrato elsewhere. The user set nothing.
class SimpleVibratoFixture : public VibratoLaneFixture {
 protected:
  static constexpr double kMinLogF0 = 2.995732273553991;
  static constexpr double kMaxLogF0 = 8.77271977008;
  static constexpr int kViewHeight = 200;

  void SetUp() override {
    VibratoLaneFixture::SetUp();
    main_.vertical_view_lo_ = -0.5;
    main_.vertical_view_hi_ = 0.5;
    const double pitch = std::log(220.0);
    track_.generated_curves_[8].assign(kSize, pitch);
    track_.generated_curves_[11].assign(kSize, pitch);
    track_.generated_curves_[9].assign(kSize, DW_DONT_OVERWRITE);
    track_.generated_curves_[10].assign(kSize, DW_DONT_OVERWRITE);
    for (const auto& [first, end] : {std::pair<int, int>{20, 30}, {50, 65}}) {
      for (int i = first; i < end; ++i) {
        const auto k = static_cast<std::size_t>(i);
        track_.generated_curves_[9][k] = 50.0;
        track_.generated_curves_[10][k] = 4.0;
        if (first == 20) track_.generated_curves_[11][k] = pitch + 0.02 * std::sin(i);
      }
    }
    track_.UserCurve(8).assign(kSize, DW_DONT_OVERWRITE);
    track_.UserCurve(9).assign(kSize, DW_DONT_OVERWRITE);
    track_.UserCurve(10).assign(kSize, DW_DONT_OVERWRITE);
  }

  std::unique_ptr<SimplifiedVibratoPanel> MakeSimpleView() {
    auto view = std::make_unique<SimplifiedVibratoPanel>(track_, track_.score_, true, 1.0, control_, main_, kMinLogF0,
                                                         kMaxLogF0);
    view->setLookAndFeel(&look_and_feel_);
    view->setBounds(0, 0, kWidth, kViewHeight);
    view->setVisible(true);
    return view;
  }

  // Paints once and runs the fetch timer until it stops, as the message loop would.
  static void FetchAndFindRegions(SimplifiedVibratoPanel& view) {
    juce::Image image(juce::Image::ARGB, std::max(view.getWidth(), 1), std::max(view.getHeight(), 1), true);
    juce::Graphics g(image);
    view.paint(g);
    for (int i = 0; i < 20 && view.isTimerRunning(); ++i) view.timerCallback();
  }

  // One press and release of the left button (with `mods`) on a block, as the view hears it as a listener.
  static void ClickBlock(SimplifiedVibratoPanel& view, VibratoBlock& block, int mods = 0) {
    const juce::Point<float> centre = block.getLocalBounds().getCentre().toFloat();
    const juce::ModifierKeys keys = juce::ModifierKeys(mods).withFlags(
        mods & juce::ModifierKeys::rightButtonModifier ? 0 : juce::ModifierKeys::leftButtonModifier);
    const juce::MouseEvent e = MakeMouseEvent(block, centre, keys, centre, juce::Time(1700000000000), false);
    view.mouseDown(e);
    view.mouseUp(e);
  }

  static double Pitch() { return std::log(220.0); }
};
