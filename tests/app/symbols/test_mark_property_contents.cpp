#include "app/symbols/mark_property_contents.h"

#include <memory>

#include "app/document/singer_tags.h"
#include "app/symbols/object_property_panel.h"
#include "tests/app/editor/painted_image.h"
#include "tests/app/symbols/symbol_lane_fixture.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_mouse_events.h"
#include "tests/support/dw_recording_status_bar.h"
#include "tests/support/dw_snapshot.h"

namespace {

struct MarkPropertyTest : SymbolFixture {
  MarkPropertyTest() { juce::LookAndFeel::setDefaultLookAndFeel(&look_and_feel_); }
  ~MarkPropertyTest() override {
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    juce::LocalisedStrings::setCurrentMappings(nullptr);
  }

  // The editor inside a parent that records status messages.
  template <typename Editor>
  Editor& Hosted(std::unique_ptr<Editor> editor) {
    parent_.addChildComponent(*editor);
    editors_.push_back(std::move(editor));
    return static_cast<Editor&>(*editors_.back());
  }

  // Types `text` into a slider's value box, as the user does.
  static void Type(juce::Slider& slider, const juce::String& text) {
    for (juce::Component* child : slider.getChildren())
      if (auto* box = dynamic_cast<juce::Label*>(child)) box->setText(text, juce::sendNotificationSync);
  }

  static juce::Button* ChildButton(juce::Slider& slider, const juce::String& text) {
    for (juce::Component* child : slider.getChildren())
      if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->getButtonText() == text)
        return button;
    return nullptr;
  }

  juce::ValueTree TempoAt(int index) const { return Mark(*track_.score_.tempo_track_, index); }
  const std::vector<dwtest::RecordingStatusBarParent::Message>& Messages() const { return parent_.messages; }

  dwtest::RecordingStatusBarParent parent_;
  std::vector<std::unique_ptr<juce::Component>> editors_;
};

TEST_F(MarkPropertyTest, InvalidMarkGivesAnEmptyEditorThatWritesNothing) {
  std::vector<std::unique_ptr<MarkPropertyContent>> editors;
  editors.push_back(std::make_unique<TempoPropertyContent>(track_, juce::ValueTree(), 0, juce::Range<int>(0, 0)));
  editors.push_back(std::make_unique<TimeSignaturePropertyContent>(track_, juce::ValueTree(), 0));
  editors.push_back(std::make_unique<KeySignaturePropertyContent>(track_, juce::ValueTree(), 0));
  editors.push_back(std::make_unique<DynamicsPropertyContent>(track_, juce::ValueTree(), 0));
  for (auto& editor : editors) {
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>());
    EXPECT_EQ(editor->getNumChildComponents(), 0);
    EXPECT_FALSE(editor->GetMark().isValid());
  }
  auto& tempo = static_cast<TempoPropertyContent&>(*editors[0]);
  { juce::Slider::ScopedDragNotification drag(tempo.GetSlider()); }
  static_cast<KeySignaturePropertyContent&>(*editors[2]).GetKey().setSelectedId(3, juce::sendNotificationSync);
  static_cast<TimeSignaturePropertyContent&>(*editors[1]).GetBeats().setValue(7, juce::sendNotificationSync);
  EXPECT_TRUE(track_.calls_.empty());
  PaintedImage(*editors[0]);
}

TEST_F(MarkPropertyTest, NegativeIndexShowsTheDefaults) {
  TempoPropertyContent tempo(track_, TempoTrack::CreateTempoMark(0, 77.0), -1, {100, 180});
  TimeSignaturePropertyContent beat(track_, TimeSignatureTrack::CreateBeatMark(0, 6, 8), -1);
  KeySignaturePropertyContent key(track_, KeyTrack::CreateKeyMark(0, 1, 3), -1);
  DynamicsPropertyContent dynamics(track_, DynamicsTrack::CreateSuddenDynamicsMark(0, 9), -1);
  EXPECT_EQ(tempo.GetSlider().getValue(), 120.0);
  EXPECT_EQ(beat.GetBeats().getValue(), 4.0);
  EXPECT_EQ(beat.GetBeatType().getText(), "4");
  EXPECT_EQ(key.GetKey().getText(), "C Major");
  EXPECT_EQ(dynamics.GetSlider().getTextFromValue(dynamics.GetSlider().getValue()), "N");
  EXPECT_EQ(tempo.getBounds(), juce::Rectangle<int>(0, 0, 270, 90));
  EXPECT_EQ(tempo.GetTitle().getText(), "Tempo");
  EXPECT_EQ(beat.GetTitle().getText(), "Time signature");
  EXPECT_EQ(key.GetTitle().getText(), "Key signature");
  EXPECT_EQ(dynamics.GetTitle().getText(), "Dynamics");
  EXPECT_TRUE(track_.calls_.empty());
}

TEST_F(MarkPropertyTest, TempoDragWritesWholeBeatsOnceAtRelease) {
  auto& editor = Hosted(std::make_unique<TempoPropertyContent>(track_, TempoAt(0), 0, juce::Range<int>(20, 400)));
  int before_change = 0;
  editor.onBeforeChange = [&] { before_change = CallCount("ChangeMark") + 1; };
  TempoPropertyContent::TempoSlider& slider = editor.GetSlider();
  const float y = static_cast<float>(slider.getHeight()) - 6.0f;
  MouseGesture drag(slider);
  drag.Press(slider.getPositionOfValue(120.0), y).DragTo(slider.getPositionOfValue(121.6), y);
  EXPECT_EQ(CallCount("ChangeMark"), 0);
  drag.Release();
  ASSERT_EQ(CallCount("ChangeMark"), 1);
  EXPECT_EQ(before_change, 1);
  EXPECT_EQ(static_cast<double>(TempoAt(0)[ATTRIBUTE_TEMPO]), 122.0);
  EXPECT_EQ(track_.undo_manager_.getUndoDescription(), "Change Tempo");

  Type(slider, "97.5");
  EXPECT_EQ(CallCount("ChangeMark"), 2);
  EXPECT_EQ(static_cast<double>(TempoAt(0)[ATTRIBUTE_TEMPO]), 97.5);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MarkPropertyTest, TempoOutsideTheRecommendedRangeWarns) {
  struct Case {
    juce::Range<int> range;
    double tempo;
    bool warns;
  };
  const Case cases[] = {
      {{100, 180}, 180.4, false}, {{100, 180}, 180.6, true}, {{100, 180}, 99.5, false},
      {{100, 180}, 99.4, true},   {{0, 0}, 120.0, true},     {{0, 0}, 120.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tempo);
    parent_.messages.clear();
    auto& editor = Hosted(std::make_unique<TempoPropertyContent>(track_, TempoAt(1), 1, c.range));
    Type(editor.GetSlider(), juce::String(c.tempo));
    ASSERT_EQ(Messages().size(), c.warns ? 1u : 0u);
    if (!c.warns) continue;
    EXPECT_EQ(Messages()[0].type, StatusBar::MESSAGE_WARNING);
    EXPECT_TRUE(Messages()[0].text.endsWith("(" + juce::String(c.range.getStart()) + " - " +
                                            juce::String(c.range.getEnd()) + " BPM)"));
    EXPECT_TRUE(Messages()[0].text.startsWith("The tempo changed is outside the recommended tempo range"));
  }
}

TEST_F(MarkPropertyTest, RefusedChangesShowTheirErrorAndKeepTheCopy) {
  track_.refused_.insert("ChangeMark");
  auto& tempo = Hosted(std::make_unique<TempoPropertyContent>(track_, TempoAt(0), 0, juce::Range<int>(0, 0)));
  auto& beat =
      Hosted(std::make_unique<TimeSignaturePropertyContent>(track_, Mark(*track_.score_.time_signature_track_, 0), 0));
  auto& key = Hosted(std::make_unique<KeySignaturePropertyContent>(track_, Mark(*track_.score_.key_track_, 0), 0));
  auto& dynamics = Hosted(std::make_unique<DynamicsPropertyContent>(track_, Mark(track_.score_.dynamics_track_, 0), 0));
  Type(tempo.GetSlider(), "130");
  beat.GetBeats().setValue(5, juce::sendNotificationSync);
  beat.GetBeatType().setSelectedId(4, juce::sendNotificationSync);
  key.GetKey().setSelectedId(9, juce::sendNotificationSync);
  dynamics.GetSlider().mouseDoubleClick(MouseAt(dynamics.GetSlider(), {5, 5}));
  dynamics.GetSlider().setValue(2);
  { juce::Slider::ScopedDragNotification drag(dynamics.GetSlider()); }
  const juce::String texts[] = {"Failed to change tempo mark.",    "Failed to change beat mark.",
                                "Failed to change beat mark.",     "Failed to change key mark.",
                                "Failed to change dynamics mark.", "Failed to change dynamics mark."};
  ASSERT_EQ(Messages().size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(Messages()[i].type, StatusBar::MESSAGE_ERROR);
    EXPECT_EQ(Messages()[i].text, texts[i]);
  }
  EXPECT_EQ(static_cast<double>(tempo.GetMark()[ATTRIBUTE_TEMPO]), 130.0);
  EXPECT_EQ(static_cast<int>(beat.GetMark()[ATTRIBUTE_BEAT_TYPE]), 8);
  EXPECT_EQ(static_cast<int>(key.GetMark()[ATTRIBUTE_FIFTHS]), 1);
  EXPECT_EQ(static_cast<int>(dynamics.GetMark()[ATTRIBUTE_VALUE]), 2);
  // The document is untouched.
  EXPECT_EQ(static_cast<double>(TempoAt(0)[ATTRIBUTE_TEMPO]), 120.0);
  EXPECT_FALSE(track_.undo_manager_.canUndo());
}

TEST_F(MarkPropertyTest, KeyItemsSelectionAndChoice) {
  KeySignaturePropertyContent key(track_, KeyTrack::CreateKeyMark(7680, 1, -3), 1);
  juce::ComboBox& box = key.GetKey();
  ASSERT_EQ(box.getNumItems(), 30);
  const char* majors[] = {"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#"};
  const char* minors[] = {"Abm", "Ebm", "Bbm", "Fm",  "Cm",  "Gm",  "Dm", "Am",
                          "Em",  "Bm",  "F#m", "C#m", "G#m", "D#m", "A#m"};
  for (int i = 0; i < 15; ++i) {
    const int fifths = i - 7;
    const juce::String suffix = fifths < 0   ? " (b x " + juce::String(-fifths) + ")"
                                : fifths > 0 ? " (# x " + juce::String(fifths) + ")"
                                             : juce::String();
    EXPECT_EQ(box.getItemText(i), juce::String(majors[i]) + " Major" + suffix);
    EXPECT_EQ(box.getItemId(i), i + 1);
    EXPECT_EQ(box.getItemText(15 + i), juce::String(minors[i]) + " minor" + suffix);
    EXPECT_EQ(box.getItemId(15 + i), 16 + i);
  }
  EXPECT_EQ(box.getSelectedId(), 20);
  EXPECT_EQ(box.getText(), "Cm minor (b x 3)");

  // The major keys fill the first column.
  int column_breaks = 0;
  for (juce::PopupMenu::MenuItemIterator it(*box.getRootMenu()); it.next();)
    column_breaks += it.getItem().shouldBreakAfter ? 1 : 0;
  EXPECT_EQ(column_breaks, 1);

  Config::GetInstance().SetAdjustingBackgroundAndLyrics(true);
  KeySignaturePropertyContent chosen(track_, Mark(*track_.score_.key_track_, 1), 1);
  chosen.GetKey().setSelectedId(11, juce::sendNotificationSync);
  const juce::ValueTree stored = Mark(*track_.score_.key_track_, 1);
  EXPECT_EQ(static_cast<int>(stored[ATTRIBUTE_MODE]), 0);
  EXPECT_EQ(static_cast<int>(stored[ATTRIBUTE_FIFTHS]), 3);
  ASSERT_EQ(CallCount("ChangeMark"), 1);
  EXPECT_TRUE(track_.CallsNamed("ChangeMark")[0].flag);

  // The other editors never ask for the lyrics to follow.
  TempoPropertyContent tempo(track_, TempoAt(0), 0, {0, 400});
  Type(tempo.GetSlider(), "100");
  EXPECT_FALSE(track_.CallsNamed("ChangeMark").back().flag);
}

TEST_F(MarkPropertyTest, TimeSignatureBeatsAndBeatType) {
  TimeSignaturePropertyContent odd(track_, TimeSignatureTrack::CreateBeatMark(0, 4, 12), 0);
  EXPECT_EQ(odd.GetBeatType().getText(), "1");
  EXPECT_EQ(odd.GetBeatType().getNumItems(), 6);

  auto& beat =
      Hosted(std::make_unique<TimeSignaturePropertyContent>(track_, Mark(*track_.score_.time_signature_track_, 1), 1));
  EXPECT_EQ(beat.GetBeats().getValue(), 3.0);
  juce::Button* up = ChildButton(beat.GetBeats(), "+");
  ASSERT_NE(up, nullptr);
  dwtest::Click(*up);
  EXPECT_EQ(static_cast<int>(Mark(*track_.score_.time_signature_track_, 1)[ATTRIBUTE_BEATS]), 4);
  beat.GetBeatType().setSelectedId(4, juce::sendNotificationSync);
  EXPECT_EQ(static_cast<int>(Mark(*track_.score_.time_signature_track_, 1)[ATTRIBUTE_BEAT_TYPE]), 8);
  EXPECT_EQ(CallCount("ChangeMark"), 2);

  TimeSignaturePropertyContent full(track_, TimeSignatureTrack::CreateBeatMark(0, 99, 4), 0);
  dwtest::Click(*ChildButton(full.GetBeats(), "+"));
  EXPECT_EQ(CallCount("ChangeMark"), 2);
}

TEST_F(MarkPropertyTest, DynamicsScaleAndReset) {
  auto& dynamics = Hosted(std::make_unique<DynamicsPropertyContent>(track_, Mark(track_.score_.dynamics_track_, 1), 1));
  DynamicsPropertyContent::DynamicsSlider& slider = dynamics.GetSlider();
  EXPECT_EQ(slider.getTextFromValue(slider.getValue()), "f");
  EXPECT_EQ(slider.getValueFromText("FFF"), 9.0);
  EXPECT_EQ(slider.getValueFromText("loud"), 5.0);
  EXPECT_EQ(slider.getTextFromValue(11.0), "N");

  slider.mouseDoubleClick(MouseAt(slider, {5, 5}));
  EXPECT_EQ(static_cast<int>(Mark(track_.score_.dynamics_track_, 1)[ATTRIBUTE_VALUE]), 5);
  slider.setValue(8.0);
  { juce::Slider::ScopedDragNotification drag(slider); }
  EXPECT_EQ(static_cast<int>(Mark(track_.score_.dynamics_track_, 1)[ATTRIBUTE_VALUE]), 8);
  MouseGesture(slider, juce::ModifierKeys::altModifier).Press(5, 40).Release();
  EXPECT_EQ(static_cast<int>(Mark(track_.score_.dynamics_track_, 1)[ATTRIBUTE_VALUE]), 5);

  DynamicsPropertyContent loud(track_, DynamicsTrack::CreateSuddenDynamicsMark(0, 13), 0);
  EXPECT_EQ(loud.GetSlider().getTextFromValue(loud.GetSlider().getValue()), "ffff");
}

}  // namespace
