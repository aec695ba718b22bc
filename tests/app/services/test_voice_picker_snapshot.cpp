#include <functional>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/look_and_feel_dw.h"
#include "app/editor_foundation/zelbrook_styles.h"
#include "app/services/speaker_item_component.h"
#include "app/services/speaker_selection_box.h"
#include "app/services/voice_item_component.h"
#include "tests/app/services/recording_speaker_control.h"

namespace {

juce::Image Render(juce::Component& component, LookAndFeel_DW& lf,
                   const std::function<void(juce::Graphics&)>& paint = nullptr) {
  juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
  juce::Graphics g(image);
  g.fillAll(lf.findColour(19));
  if (paint) {
    paint(g);
  } else {
    component.paintEntireComponent(g, true);
  }
  return image;
}

void WriteSnapshot(const juce::String& name, const juce::Image& image) {
  const juce::File folder(DW_SNAPSHOT_DIR);
  ASSERT_TRUE(folder.createDirectory());
  const juce::File file = folder.getChildFile(name);
  file.deleteFile();
  {
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
  }
  const juce::Image read = juce::ImageFileFormat::loadFrom(file);
  ASSERT_TRUE(read.isValid());
  EXPECT_EQ(read.getBounds(), image.getBounds());
}

// The picker empty and with a voice (its picture not downloaded yet), and one speaker row of its menu.
TEST(VoicePickerSnapshot, PickerAndSpeakerRowRenderToPng) {
  LookAndFeel_DW lf;
  lf.ChangeColourTheme(true);
  RecordingSpeakerControl control;
  SpeakerInformation_V2 speaker;
  speaker.type = 1;
  speaker.name = "Ann Example";
  speaker.language = "Japanese";
  speaker.locale_infos = {{"en_US", "Ann", "A clear voice"}};
  VoiceInformation_V2 voice;
  voice.name = "ann.dat";
  voice.version = "1.0";
  speaker.voices = {voice};
  const juce::Font font(ZelbrookStyles::DEFAULT_LABEL_FONT, 16.0f, juce::Font::plain);
  const juce::File root = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("no-voices");

  SpeakerSelectionBox empty(control, 1, root, font, {speaker}, std::nullopt);
  empty.setLookAndFeel(&lf);
  empty.setSize(160, 60);
  const juce::Image emptyImage = Render(empty, lf);
  SpeakerSelectionBox chosen(control, 1, root, font, {speaker}, voice);
  chosen.setLookAndFeel(&lf);
  chosen.setSize(160, 60);
  const juce::Image chosenImage = Render(chosen, lf);
  EXPECT_EQ(chosenImage.getPixelAt(12, 6), juce::Colours::white);
  EXPECT_NE(emptyImage.getPixelAt(12, 6), juce::Colours::white);

  SpeakerItemComponent row("en", speaker.language, speaker.locale_infos, 100, 58);
  row.setLookAndFeel(&lf);
  row.setSize(260, 58);
  juce::PopupMenu::Item item(speaker.name);
  item.isTicked = true;
  const juce::Image rowImage = Render(row, lf, [&](juce::Graphics& g) { row.PaintRow(g, item, false); });

  // Version rows: installed (delete), not installed (download), downloading (spinner and percentage).
  control.progress = 37;
  juce::Image versions(juce::Image::ARGB, 200, 105, true);
  for (int i = 0; i < 3; ++i) {
    VoiceItemComponent version(control, i == 2, false, voice, font.getTypefaceStyle());
    version.setLookAndFeel(&lf);
    version.setSize(200, 35);
    juce::PopupMenu::Item versionItem(voice.version);
    versionItem.isEnabled = i == 0;
    juce::Graphics g(versions);
    g.setOrigin(0, 35 * i);
    g.reduceClipRegion(0, 0, 200, 35);
    version.PaintRow(g, &versionItem, false);
    // The buttons the row shows, drawn where the menu would draw them.
    for (juce::Component* button : version.getChildren()) {
      if (!button->isVisible()) continue;
      const juce::Graphics::ScopedSaveState state(g);
      g.setOrigin(button->getPosition());
      button->paintEntireComponent(g, true);
    }
    version.setLookAndFeel(nullptr);
  }

  WriteSnapshot("voice_picker_version_rows.png", versions);
  WriteSnapshot("voice_picker_empty.png", emptyImage);
  WriteSnapshot("voice_picker_chosen.png", chosenImage);
  WriteSnapshot("voice_picker_speaker_row.png", rowImage);
  empty.setLookAndFeel(nullptr);
  chosen.setLookAndFeel(nullptr);
  row.setLookAndFeel(nullptr);
}

}  // namespace
