#include "app/symbols/mark_choosers.h"

#include <cmath>

#include "app/symbols/sub_music_symbol_setting.h"
#include "tests/app/editor/painted_image.h"
#include "tests/app/symbols/symbol_lane_fixture.h"
#include "tests/support/dw_headless_gui.h"

namespace {

// The centre of ring segment p of a 240 x 240 key chooser.
juce::Point<float> SegmentCentre(int p, bool minor) {
  const float radius = minor ? 60.0f : 100.0f;
  const float angle = static_cast<float>(p) * juce::MathConstants<float>::pi / 6.0f;
  return {120.0f + radius * std::sin(angle), 120.0f - radius * std::cos(angle)};
}

struct MarkChooserTest : SymbolFixture {
  // The chooser a menu holds as its one custom item.
  template <typename Chooser>
  Chooser* ChooserOf(const juce::PopupMenu& menu) {
    juce::PopupMenu::MenuItemIterator it(menu);
    if (!it.next()) return nullptr;
    auto* chooser = dynamic_cast<Chooser*>(it.getItem().customComponent.get());
    if (chooser != nullptr) {
      chooser->setLookAndFeel(&look_and_feel_);
      int w = 0, h = 0;
      chooser->getIdealSize(w, h);
      chooser->setSize(w, h);
    }
    EXPECT_FALSE(it.next());
    return chooser;
  }

  void Release(juce::Component& c, juce::Point<float> at) { c.mouseUp(MouseAt(c, at)); }

  juce::ValueTree& KeyEvents() { return track_.score_.key_track_->events_; }
  juce::PopupMenu menu_;
  int chosen_ = 0;
};

TEST_F(MarkChooserTest, SettingRowsDifferAsTheLanesNeed) {
  struct Case {
    const char* name;
    const SubMusicSymbolSetting& row;
    int id;
    bool snap, byMeasure, range, chooser;
  };
  const Case cases[] = {
      {"tempo", tempo_setting, 10, false, false, true, false},
      {"beat", beat_setting, 12, true, true, false, true},
      {"key", key_setting, 11, true, false, true, true},
      {"dynamics", dynamics_setting, 13, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SubMusicSymbolSetting copy = c.row;
    EXPECT_EQ(copy.clipboardId, c.id);
    EXPECT_EQ(copy.snapToMeasure, c.snap);
    EXPECT_EQ(copy.moveByMeasure, c.byMeasure);
    EXPECT_EQ(copy.rangeSelectable, c.range);
    EXPECT_EQ(static_cast<bool>(copy.addPopupItem), c.chooser);
    EXPECT_TRUE(copy.getText && copy.updateMark);
  }
  EXPECT_EQ(key_setting.getText(Mark(*track_.score_.key_track_, 1)), "Am");
  juce::ValueTree tempo = TempoTrack::CreateTempoMark(0, 120.0);
  EXPECT_FALSE(tempo_setting.updateMark(tempo, "10"));
  EXPECT_TRUE(tempo_setting.updateMark(tempo, "133.3333"));
  EXPECT_DOUBLE_EQ(static_cast<double>(tempo["Tempo"]), 133.333);
}

TEST_F(MarkChooserTest, KeyChoicesWriteFifthsAndMode) {
  struct Case {
    const char* name;
    int fifths, mode;  // the mark before
    int position;
    bool minor;
    int writtenFifths, writtenMode;
  };
  const Case cases[] = {
      {"Db", 0, 0, 7, false, -5, 0},
      {"D#m", 0, 0, 6, true, 6, 1},
      {"C from Am changes only the mode", 0, 1, 0, false, 0, 0},
      {"F", 2, 0, 11, false, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    track_.calls_.clear();
    juce::PopupMenu menu;
    AddKeySignatureItem(menu, track_, KeyTrack::CreateKeyMark(0, static_cast<unsigned long>(c.mode), c.fifths), 0,
                        [this] { ++chosen_; });
    auto* chooser = ChooserOf<KeySignaturePopupComponent>(menu);
    ASSERT_NE(chooser, nullptr);
    const int before = chosen_;
    Release(*chooser, SegmentCentre(c.position, c.minor));
    ASSERT_EQ(CallCount("ChangeMark"), 1);
    EXPECT_EQ(chosen_, before + 1);
    const juce::ValueTree key = Mark(*track_.score_.key_track_, 0);
    EXPECT_EQ(static_cast<int>(key["Fifths"]), c.writtenFifths);
    EXPECT_EQ(static_cast<int>(key["Mode"]), c.writtenMode);
  }
}

TEST_F(MarkChooserTest, KeyChooserShowsCurrentKeyAndRefusesItAgain) {
  struct Case {
    int fifths, mode, index;
  };
  const Case cases[] = {{-7, 0, 5}, {0, 1, 0}, {-1, 0, 11}, {-5, 0, 7}};
  for (const Case& c : cases) {
    KeySignaturePopupComponent chooser(track_, KeyTrack::CreateKeyMark(0, static_cast<unsigned long>(c.mode), c.fifths),
                                       0, {});
    EXPECT_EQ(chooser.currentKeyIndex, c.index);
    EXPECT_EQ(chooser.currentMode, c.mode);
  }
  KeySignaturePopupComponent am(track_, Mark(*track_.score_.key_track_, 1), 1, [this] { ++chosen_; });
  am.setSize(240, 240);
  Release(am, SegmentCentre(0, true));
  EXPECT_EQ(CallCount("ChangeMark"), 0);
  EXPECT_EQ(chosen_, 0);
}

TEST_F(MarkChooserTest, KeyChooserHitsOnlyTheRings) {
  KeySignaturePopupComponent chooser(track_, Mark(*track_.score_.key_track_, 0), 0, {});
  chooser.setSize(240, 240);
  using Hit = std::optional<std::pair<int, bool>>;
  struct Case {
    const char* name;
    juce::Point<float> at;
    Hit hit;
  };
  const Case cases[] = {
      {"centre", {120, 120}, std::nullopt},
      {"inside the inner ring", {120, 120 - 40}, std::nullopt},
      {"between the rings", {120, 120 - 80}, std::nullopt},
      {"outside", {120, 120 - 119.5f}, std::nullopt},
      {"corner", {2, 2}, std::nullopt},
      {"outer top", {120, 120 - 100}, Hit{{0, false}}},
      {"outer inner edge", {120, 120 - 82}, Hit{{0, false}}},
      {"inner top", {120, 120 - 60}, Hit{{0, true}}},
      {"outer right", {120 + 100, 120}, Hit{{3, false}}},
      {"inner bottom", {120, 120 + 60}, Hit{{6, true}}},
      {"outer left", {120 - 100, 120}, Hit{{9, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chooser.HitTest(c.at), c.hit);
  }
  // Releases off the rings change nothing.
  for (const juce::Point<float> at : {juce::Point<float>{120, 120}, juce::Point<float>{120, 40}})
    Release(chooser, at);
  EXPECT_EQ(CallCount("ChangeMark"), 0);
}

TEST_F(MarkChooserTest, KeyChoiceCarriesTheLyricSettingOfTheRelease) {
  for (const bool adjust : {false, true}) {
    track_.calls_.clear();
    KeySignaturePopupComponent chooser(track_, Mark(*track_.score_.key_track_, 1), 1, {});
    chooser.setSize(240, 240);
    Config::GetInstance().SetAdjustingBackgroundAndLyrics(adjust);
    Release(chooser, SegmentCentre(adjust ? 2 : 3, false));
    ASSERT_EQ(CallCount("ChangeMark"), 1);
    EXPECT_EQ(track_.CallsNamed("ChangeMark")[0].flag, adjust);
    EXPECT_EQ(track_.CallsNamed("ChangeMark")[0].start, 1);
  }
  // The other choosers never rewrite the lyrics.
  track_.calls_.clear();
  DynamicsPopupComponent dynamics(track_, Mark(track_.score_.dynamics_track_, 0), 0, {});
  dwtest::Click(dynamics.buttons_[2]);
  ASSERT_EQ(CallCount("ChangeMark"), 1);
  EXPECT_FALSE(track_.CallsNamed("ChangeMark")[0].flag);
}

TEST_F(MarkChooserTest, TimeSignatureChooserDisablesCurrentAndWritesOneChange) {
  juce::PopupMenu twelveEight;
  AddTimeSignatureItem(twelveEight, track_, TimeSignatureTrack::CreateBeatMark(0, 12, 8), 0, {});
  auto* chooser = ChooserOf<TimeSignaturePopupComponent>(twelveEight);
  ASSERT_NE(chooser, nullptr);
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(TimeSignaturePopupComponent::CHOICES[i].text);
    EXPECT_EQ(chooser->buttons_[i].getButtonText(), TimeSignaturePopupComponent::CHOICES[i].text);
    EXPECT_EQ(chooser->buttons_[i].isEnabled(), i != 8);
    // Six cells of 40 x 40 in each of two rows.
    EXPECT_EQ(chooser->buttons_[i].getBounds(),
              juce::Rectangle<int>(static_cast<int>(i % 6) * 40, static_cast<int>(i / 6) * 40, 40, 40));
  }
  dwtest::Click(chooser->buttons_[8]);
  EXPECT_EQ(CallCount("ChangeMark"), 0);

  juce::PopupMenu fourFour;
  AddTimeSignatureItem(fourFour, track_, Mark(*track_.score_.time_signature_track_, 0), 0, [this] { ++chosen_; });
  auto* current = ChooserOf<TimeSignaturePopupComponent>(fourFour);
  ASSERT_NE(current, nullptr);
  dwtest::Click(current->buttons_[1]);
  ASSERT_EQ(CallCount("ChangeMark"), 1);
  EXPECT_EQ(chosen_, 1);
  EXPECT_EQ(track_.undo_manager_.getUndoDescription(), "Change Time Signature");
  const juce::ValueTree mark = Mark(*track_.score_.time_signature_track_, 0);
  EXPECT_EQ(static_cast<int>(mark["Beats"]), 3);
  EXPECT_EQ(static_cast<int>(mark["BeatType"]), 4);
}

TEST_F(MarkChooserTest, DynamicsChooserLaysOutNormalAsAColumn) {
  juce::PopupMenu menu;
  AddDynamicsItem(menu, track_, Mark(track_.score_.dynamics_track_, 0), 0, {});
  auto* chooser = ChooserOf<DynamicsPopupComponent>(menu);
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->buttons_[0].getButtonText(), "N");
  EXPECT_FALSE(chooser->buttons_[0].isEnabled());
  EXPECT_EQ(chooser->buttons_[0].getBounds(), juce::Rectangle<int>(0, 0, 40, 80));
  EXPECT_EQ(chooser->buttons_[5].getButtonText(), "ffff");
  EXPECT_EQ(chooser->buttons_[5].getBounds(), juce::Rectangle<int>(200, 0, 40, 40));
  EXPECT_EQ(chooser->buttons_[10].getButtonText(), "pppp");
  EXPECT_EQ(chooser->buttons_[10].getBounds(), juce::Rectangle<int>(200, 40, 40, 40));
  for (size_t i = 1; i < 11; ++i) EXPECT_TRUE(chooser->buttons_[i].isEnabled());
  dwtest::Click(chooser->buttons_[0]);
  EXPECT_EQ(CallCount("ChangeMark"), 0);
  dwtest::Click(chooser->buttons_[10]);
  EXPECT_EQ(static_cast<int>(Mark(track_.score_.dynamics_track_, 0)["Value"]), 0);
}

TEST_F(MarkChooserTest, KeyChooserPaintsCurrentAndHoveredSegments) {
  KeySignaturePopupComponent chooser(track_, Mark(*track_.score_.key_track_, 1), 1, {});
  chooser.setLookAndFeel(&look_and_feel_);
  chooser.setSize(240, 240);
  chooser.hoverPosition = SegmentCentre(4, false).toInt();
  juce::Image image(juce::Image::ARGB, 240, 240, true);
  juce::Graphics g(image);
  chooser.paint(g);
  const juce::Colour grey = look_and_feel_.findColour(18);
  const juce::Colour current =
      grey.overlaidWith(look_and_feel_.findColour(juce::PopupMenu::backgroundColourId).withAlpha(juce::uint8{0x99}));
  // Sample inside each segment towards the centre, clear of its name.
  const auto at = [&](int p, bool minor) {
    const float angle = static_cast<float>(p) * juce::MathConstants<float>::pi / 6.0f;
    const float radius = (minor ? 60.0f : 100.0f) - 14.0f;
    return image.getPixelAt(juce::roundToInt(120.0f + radius * std::sin(angle)),
                            juce::roundToInt(120.0f - radius * std::cos(angle)));
  };
  EXPECT_EQ(at(0, true), current);
  EXPECT_EQ(at(4, false), look_and_feel_.findColour(0));
  EXPECT_EQ(at(9, false), grey);
  EXPECT_EQ(image.getPixelAt(120, 120).getAlpha(), 0);
  chooser.setLookAndFeel(nullptr);
}

}  // namespace
