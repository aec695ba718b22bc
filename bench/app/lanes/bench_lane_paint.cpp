/*
 * Times the painting of a pitch lane and a timing lane into in-memory images. A FakeTrack filled
 * by hand stands in for a singing engine, so no synthesis runs, and all data is in place before
 * the timed loops start.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/editor_foundation/acoustic_feature_panel_setting.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/lanes/acoustic_feature_panel.h"
#include "app/lanes/duration_panel.h"
#include "tests/support/dw_fake_track.h"

namespace {

// A ten-minute song at tempo 120: 115,200 coarse ticks of generated pitch with user edits on every other
// second, shown one minute at a time over 1920 px, everything fetched.
void PitchLanePaint(benchmark::State& state) {
  constexpr int kSize = 115200;
  LookAndFeel_DW lf;
  FakeTrack track;
  track.data_size_ = kSize;
  std::vector<double>& generated = track.generated_curves_[8];
  std::vector<double>& user = track.UserCurve(8);
  user.assign(kSize, DW_DONT_OVERWRITE);
  for (int i = 0; i < kSize; ++i) {
    generated.push_back(std::log(220.0) + 0.1 * std::sin(i * 0.01));
    // 192 coarse ticks are one second, so indices 192 to 383 are edited, 384 to 575 keep
    // DW_DONT_OVERWRITE, and so on. The values are natural logarithms: adding 0.05 raises the
    // pitch by about 5%.
    if ((i / 192) % 2 == 1) user[static_cast<size_t>(i)] = generated.back() + 0.05;
  }
  ControlPanelStatus control;
  MainPanelStatus status;
  status.display_start_ = 115200 * 5;
  status.display_end_ = status.display_start_ + 115200;
  status.vertical_view_lo_ = -0.3;
  status.vertical_view_hi_ = 0.2;
  AcousticFeaturePanel lane(track, track.score_, true, 1.0, control, status, lf0_setting, {});
  lane.setLookAndFeel(&lf);
  lane.setBounds(0, 0, 1920, 200);
  lane.setVisible(true);
  // The timer is driven by hand, 115200 / 480 + 1 = 241 turns, so that its work is done before
  // timing begins.
  for (int i = 0; i < kSize / 480 + 1; ++i) lane.timerCallback();
  juce::Image image(juce::Image::ARGB, 1920, 200, true);
  for (auto _ : state) {
    juce::Graphics g(image);
    lane.paint(g);
  }
  lane.setLookAndFeel(nullptr);
}
BENCHMARK(PitchLanePaint)->Unit(benchmark::kMillisecond);

// The same song as 3,000 phonemes of 0.2 s with state lines, one minute shown over 1920 px.
void TimingLanePaint(benchmark::State& state) {
  LookAndFeel_DW lf;
  FakeTrack track;
  for (int p = 0; p < 3000; ++p) {
    track.phonemes_.push_back(p % 7 == 0 ? "pau" : "a");
    // Five times per phoneme, 0.04 s apart: phoneme 1 gets 0.24 to 0.40, its last being where
    // phoneme 2 begins.
    for (int s = 1; s <= 5; ++s) track.generated_times_.push_back(0.2 * p + 0.04 * s);
  }
  ControlPanelStatus control;
  MainPanelStatus status;
  status.display_start_ = 1152000 / 2;
  status.display_end_ = status.display_start_ + 115200;
  DurationPanel lane(track, track.score_, true, 1.0, control, status);
  lane.setLookAndFeel(&lf);
  lane.setBounds(0, 0, 1920, 120);
  juce::Image image(juce::Image::ARGB, 1920, 120, true);
  for (auto _ : state) {
    juce::Graphics g(image);
    lane.paint(g);
  }
  lane.setLookAndFeel(nullptr);
}
BENCHMARK(TimingLanePaint)->Unit(benchmark::kMillisecond);

}  // namespace
