#include <gtest/gtest.h>

#include <utility>

#include "app/editor/collective_selection_panel.h"
#include "app/editor/editor_preference_content.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/editor/midi_import_setting_component.h"
#include "app/editor/qpx_import_setting_component.h"
#include "tests/support/dw_snapshot.h"

namespace {

// A toggle, a combo box and a bulk band over a two-note song, painted in one theme.
juce::Image PaintEditorStrip(bool dark) {
  LookAndFeel_DW lf;
  lf.ChangeColourTheme(dark);
  Score score;
  score.note_track_.AddEvent(NoteTrack::CreateNote(960, 960, "a", 60, 0, 0, false, false, false, false), nullptr);
  score.note_track_.AddEvent(NoteTrack::CreateNote(2400, 480, "i", 62, 0, 0, false, false, false, false), nullptr);
  ControlPanelStatus control;
  control.edit_tool_ = 1;
  MainPanelStatus status;
  status.display_end_ = 3840;
  status.SetCollectiveSelectedRangeX({960, 2880});

  juce::Component strip;
  strip.setLookAndFeel(&lf);
  strip.setSize(240, 80);
  juce::ToggleButton toggle("Bulk");
  toggle.setRadioGroupId(1);
  toggle.setToggleState(true, juce::dontSendNotification);
  toggle.setBounds(0, 0, 120, 16);
  juce::ComboBox combo;
  combo.addItem("1/16", 1);
  combo.setSelectedId(1, juce::dontSendNotification);
  combo.setBounds(130, 0, 100, 21);
  CollectiveSelectionPanel band(score, control, status, true);
  band.setBounds(0, 30, 240, 50);
  for (juce::Component* child : std::initializer_list<juce::Component*>{&toggle, &combo, &band})
    strip.addAndMakeVisible(child);

  juce::Image image(juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
  {
    juce::Graphics g(image);
    g.fillAll(lf.findColour(19));
    strip.paintEntireComponent(g, true);
  }
  strip.setLookAndFeel(nullptr);
  return image;
}

// The snapshots stay in the build folder for review.
TEST(EditorSnapshot, BothThemesRoundTripThroughPng) {
  const juce::Image dark = PaintEditorStrip(true);
  const juce::Image light = PaintEditorStrip(false);
  EXPECT_NE(dark.getPixelAt(5, 40), light.getPixelAt(5, 40));

  for (const auto& [name, image] : {std::pair{"editor_strip_dark.png", &dark}, {"editor_strip_light.png", &light}}) {
    const juce::Image read = dwtest::WriteSnapshot(*image, juce::File(DW_SNAPSHOT_DIR), name);
    ASSERT_TRUE(read.isValid());
    // The band spans ticks 960 to 2880 of 3840: x 60 to 180, cyan at both ends.
    for (const int x : {30, 59, 60, 100, 179, 200}) {
      SCOPED_TRACE(x);
      EXPECT_EQ(read.getPixelAt(x, 50).getARGB(), image->getPixelAt(x, 50).getARGB());
    }
    EXPECT_NE(read.getPixelAt(100, 50), read.getPixelAt(30, 50));
    EXPECT_GT(read.getPixelAt(60, 50).getBlue(), read.getPixelAt(60, 50).getRed());
  }
}

// The two import dialogs and the editor preferences page, each on the dialog background, as PNGs for review.
TEST(EditorSnapshot, DialogContentsAreWrittenAsPng) {
  LookAndFeel_DW lf;
  lf.ChangeColourTheme(true);
  juce::LookAndFeel::setDefaultLookAndFeel(&lf);
  dwsynthesisdata::DWSynthesisDataManager project;
  for (const size_t track : {0u, 2u}) {
    ASSERT_EQ(project.SetParameter(track, dwsynthesisdata::DWSingerData()), 0u);
    ASSERT_EQ(project.SetTrackInfomation(track, {track == 0 ? "Lead" : "Harmony", 1.0, 0.0, false, false}), 0u);
  }
  juce::MidiFile midi;
  juce::MidiMessageSequence notes;
  notes.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
  notes.addEvent(juce::MidiMessage::noteOn(1, 72, 0.8f), 480);
  midi.addTrack(notes);
  midi.addTrack(juce::MidiMessageSequence());
  {
    QPXImportSettingComponent qpx(project, true);
    MidiImportSettingComponent midiContent(midi, true, true);
    EditorViewedContent preferences;
    const std::pair<const char*, juce::Component*> contents[] = {
        {"qpx_import_dark.png", &qpx},
        {"midi_import_dark.png", &midiContent},
        {"editor_preferences_dark.png", &preferences}};
    for (const auto& [name, content] : contents) {
      SCOPED_TRACE(name);
      juce::Image image(juce::Image::ARGB, content->getWidth(), content->getHeight(), true);
      {
        juce::Graphics g(image);
        g.fillAll(lf.findColour(15));
        content->paintEntireComponent(g, true);
      }
      const juce::Image read = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), name);
      ASSERT_TRUE(read.isValid());
      EXPECT_EQ(read.getPixelAt(2, 2).getARGB(), lf.findColour(15).getARGB());
    }
  }
  juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

}  // namespace
