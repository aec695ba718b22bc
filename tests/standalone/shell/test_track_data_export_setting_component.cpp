// The one-track export dialogs: their lists, the proposed file, the chooser, the overwrite question and layout.
#include <gtest/gtest.h>

#include "app/services/config.h"
#include "standalone/shell/track_data_export_setting_component.h"
#include "tests/standalone/shell/shell_test_rig.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_modal_dialog.h"
#include "tests/support/dw_recording_message_boxes.h"
#include "tests/support/dw_snapshot.h"
#include "tests/support/dw_temp_dir.h"

namespace {

using dwtest::ModalDialog;

// Every test gets its own temporary folder, because googletest builds a new fixture object for
// each one. boxes_ stands in for the message boxes and file choosers: it keeps each request
// together with its callback, so a test plays the user by calling that callback.
class ExportDialogTest : public ::testing::Test {
 protected:
  // The setting must be in place before a dialog is constructed, since the constructor already
  // proposes a path in this folder.
  void SetUp() override { dwtest::WriteSettings({{"default_chooser_dir", Folder().getFullPathName()}}); }
  void TearDown() override { dwtest::RemoveSettings(); }

  juce::File Folder() const { return juce::File(dir_.Path().string()); }
  // Gives the captions in list order, so a single comparison checks the text, the order and the
  // number of rows.
  static juce::StringArray Texts(const std::vector<std::unique_ptr<juce::ToggleButton>>& buttons) {
    juce::StringArray texts;
    for (const auto& button : buttons) texts.add(button->getButtonText());
    return texts;
  }
  // Gives every toggle state, so a comparison also catches a second row that is wrongly on.
  static std::vector<bool> States(const std::vector<std::unique_ptr<juce::ToggleButton>>& buttons) {
    std::vector<bool> states;
    for (const auto& button : buttons) states.push_back(button->getToggleState());
    return states;
  }

  dwtest::TempDir dir_;
  dwtest::RecordingMessageBoxes boxes_;
};

// The proposal joins the first track's name to the first extension. Without a track, or when
// nothing is left of the name, "export" takes its place. Without an extension the proposal is
// plain "export", even though a track is there.
TEST_F(ExportDialogTest, ListsTheTracksWithTheFirstOnAndProposesItsNameInTheChooserFolder) {
  struct Case {
    const char* name;
    juce::StringArray extensions;
    std::vector<juce::String> tracks;
    juce::String file;
  };
  // In the source "a/b\\c" is the name a/b\c; both kinds of slash are dropped rather than
  // replaced, which leaves abc. A name of "/" becomes empty and so falls back to export.dwsprj.
  const Case cases[] = {
      {"track data", {"dwsprj"}, {"Lead", "Harmony"}, "Lead.dwsprj"},
      {"template", {"qpxt"}, {"Lead", "Harmony"}, "Lead.qpxt"},
      {"MusicXML", {"xml", "musicxml"}, {"Lead"}, "Lead.xml"},
      {"no track", {"dwsprj"}, {}, "export.dwsprj"},
      {"no extension", {}, {"Lead"}, "export"},
      {"separators dropped", {"dwsprj"}, {"a/b\\c"}, "abc.dwsprj"},
      {"only separators", {"dwsprj"}, {"/"}, "export.dwsprj"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackDataExportSettingComponent dialog(c.extensions, c.tracks, boxes_);
    EXPECT_EQ(dialog.GetFilePath(), Folder().getChildFile(c.file).getFullPathName());
    EXPECT_EQ(dialog.GetFilePathLabel().getName(), "FilePathLabel");
    EXPECT_EQ(Texts(dialog.GetTrackButtons()), juce::StringArray(c.tracks.data(), static_cast<int>(c.tracks.size())));
    // With no tracks this stays empty and there is no first element to set, hence the check before
    // expected[0].
    std::vector<bool> expected(c.tracks.size(), false);
    if (!expected.empty()) expected[0] = true;
    EXPECT_EQ(States(dialog.GetTrackButtons()), expected);
    // JUCE switches off the sibling buttons that share a radio group id, so this common id is what
    // keeps a single row on.
    for (const auto& button : dialog.GetTrackButtons()) EXPECT_EQ(button->getRadioGroupId(), 54321);
  }

  // The mobile dialog proposes its file by the same rule, here with an empty clip list.
  MobileFileExportSettingComponent mobile({"dwmsln"}, {"Lead"}, {}, boxes_);
  EXPECT_EQ(mobile.GetFilePath(), Folder().getChildFile("Lead.dwmsln").getFullPathName());
}

// Index 0 has two meanings: the first row is on, or no row is. A caller can't conclude from 0 that
// a track exists.
TEST_F(ExportDialogTest, TheChosenRowIsTheFirstToggleOnOrZero) {
  TrackDataExportSettingComponent dialog({"dwsprj"}, {"A", "B", "C"}, boxes_);
  EXPECT_EQ(dialog.GetExportTrackIndex(), 0);
  dwtest::Click(*dialog.GetTrackButtons()[2]);
  EXPECT_EQ(dialog.GetExportTrackIndex(), 2);
  EXPECT_EQ(States(dialog.GetTrackButtons()), (std::vector<bool>{false, false, true}));
  // Clears the only toggle that is on without a click, a state in which no row is chosen; the
  // index then drops from 2 to 0.
  dialog.GetTrackButtons()[2]->setToggleState(false, juce::dontSendNotification);
  EXPECT_EQ(dialog.GetExportTrackIndex(), 0);
  // An empty list gives 0 as well, so the caller has to check for tracks before using the index.
  EXPECT_EQ(TrackDataExportSettingComponent({"dwsprj"}, {}, boxes_).GetExportTrackIndex(), 0);
}

// The audio list holds the clips followed by one extra "None" row. With two clips, rows 0 and 1
// return their own index, while row 2 returns -1 and not 2.
TEST_F(ExportDialogTest, MobileDialogListsClipsThenNone) {
  MobileFileExportSettingComponent dialog({"dwmsln"}, {"Lead", "Harmony"}, {"Audio1 - a.wav", "Audio1 - b.wav"},
                                          boxes_);
  EXPECT_EQ(Texts(dialog.GetTrackButtons()), juce::StringArray({"Lead", "Harmony"}));
  EXPECT_EQ(Texts(dialog.GetAudioEventButtons()), juce::StringArray({"Audio1 - a.wav", "Audio1 - b.wav", "None"}));
  EXPECT_EQ(States(dialog.GetAudioEventButtons()), (std::vector<bool>{true, false, false}));
  // This id differs from the track list's 54321. With one id for both lists, choosing a clip could
  // switch off the chosen track.
  for (const auto& button : dialog.GetAudioEventButtons()) EXPECT_EQ(button->getRadioGroupId(), 12345);
  EXPECT_EQ(dialog.GetExportAudioEventIndex(), 0);
  dwtest::Click(*dialog.GetAudioEventButtons()[1]);
  EXPECT_EQ(dialog.GetExportAudioEventIndex(), 1);
  dwtest::Click(*dialog.GetAudioEventButtons()[2]);
  EXPECT_EQ(dialog.GetExportAudioEventIndex(), -1);
  EXPECT_EQ(dialog.GetExportTrackIndex(), 0) << "the two lists are separate radio groups";

  // Without clips "None" is the first row and therefore the one that starts on, so the default
  // index is -1 here and 0 when there are clips.
  MobileFileExportSettingComponent noClips({"dwmsln"}, {"Lead"}, {}, boxes_);
  EXPECT_EQ(Texts(noClips.GetAudioEventButtons()), juce::StringArray({"None"}));
  EXPECT_TRUE(noClips.GetAudioEventButtons()[0]->getToggleState());
  EXPECT_EQ(noClips.GetExportAudioEventIndex(), -1);
}

// The dialog's height grows by 30 pixels for each row, and the bottom buttons move down with it
// while the path row stays where it is.
TEST_F(ExportDialogTest, SizesAndRowsFollowTheLists) {
  for (size_t tracks = 0; tracks < 4; ++tracks) {
    SCOPED_TRACE(tracks);
    const std::vector<juce::String> names(tracks, "T");
    TrackDataExportSettingComponent dialog({"dwsprj"}, names, boxes_);
    // Three tracks give 180 + 90 = 270, which puts OK and Cancel at y 225.
    const int h = 180 + 30 * static_cast<int>(tracks);
    EXPECT_EQ(dialog.getBounds(), juce::Rectangle<int>(0, 0, 400, h));
    // Each row is a 30 pixel slot starting at y 120, and the 26 pixel button sits 2 pixels inside
    // it. The third row thus runs from 182 to 208.
    for (size_t i = 0; i < tracks; ++i)
      EXPECT_EQ(dialog.GetTrackButtons()[i]->getBounds(), juce::Rectangle<int>(30, 122 + 30 * static_cast<int>(i), 340, 26));
    EXPECT_EQ(dialog.GetOkButton().getBounds(), juce::Rectangle<int>(210, h - 45, 80, 30));
    EXPECT_EQ(dialog.GetCancelButton().getBounds(), juce::Rectangle<int>(305, h - 45, 80, 30));
    // The width of the browse button is left open; only its right edge, top and height are fixed.
    // The label check below then requires the path field to fill exactly the space from x 30 to
    // the button.
    const juce::Rectangle<int> browse = dialog.GetBrowseButton().getBounds();
    EXPECT_EQ(browse.getRight(), 370);
    EXPECT_EQ(browse.getY(), 45);
    EXPECT_EQ(browse.getHeight(), 30);
    EXPECT_EQ(dialog.GetFilePathLabel().getBounds(), juce::Rectangle<int>(30, 45, browse.getX() - 30, 30));
    EXPECT_EQ(dialog.GetOkButton().getButtonText(), "OK");
    EXPECT_EQ(dialog.GetCancelButton().getButtonText(), "Cancel");
    EXPECT_EQ(dialog.GetBrowseButton().getButtonText(), "...");
  }

  MobileFileExportSettingComponent mobile({"dwmsln"}, {"Lead", "Harmony"}, {"Audio1 - a.wav"}, boxes_);
  // Four rows are counted: two tracks, one clip and "None". That makes 225 + 120 = 345.
  EXPECT_EQ(mobile.getBounds(), juce::Rectangle<int>(0, 0, 400, 225 + 30 * 4));
  // With two tracks the second one ends at y 178. The audio heading comes next, and the clip rows
  // follow at 227 and 257.
  EXPECT_EQ(mobile.GetAudioEventButtons()[0]->getBounds(), juce::Rectangle<int>(30, 180 + 45 + 2, 340, 26));
  EXPECT_EQ(mobile.GetAudioEventButtons()[1]->getBounds(), juce::Rectangle<int>(30, 180 + 75 + 2, 340, 26));
  // One track plus "None" is two rows, so even an empty clip list takes up the height of one row.
  EXPECT_EQ(MobileFileExportSettingComponent({"dwmsln"}, {"Lead"}, {}, boxes_).getHeight(), 225 + 30 * 2);
}

// Both dialogs are painted into an image and checked at a few pixels, so the test does not depend
// on the exact look of the font.
TEST_F(ExportDialogTest, PaintsHeadingsAndThePathFieldAndRendersForReview) {
  TrackDataExportSettingComponent dialog({"dwsprj"}, {"Lead", "Harmony"}, boxes_);
  MobileFileExportSettingComponent mobile({"dwmsln"}, {"Lead"}, {"Audio1 - a.wav"}, boxes_);
  // The casts give both pointers one type, without which the braced list could not be deduced.
  for (juce::Component* content : {static_cast<juce::Component*>(&dialog), static_cast<juce::Component*>(&mobile)}) {
    juce::Image image(juce::Image::ARGB, content->getWidth(), content->getHeight(), true);
    {
      // The inner scope ends the Graphics before any pixel is read, so that all drawing has
      // reached the image.
      juce::Graphics g(image);
      // The background is filled first with the same colour id that the launch options use for the
      // dialog window, since the content is painted here without that window.
      g.fillAll(content->getLookAndFeel().findColour(15));
      content->paintEntireComponent(g, true);
    }
    // The path field's background, and heading text in its rows only.
    const juce::Colour field = content->getLookAndFeel().findColour(16);
    const juce::Rectangle<int> label = content == &dialog ? dialog.GetFilePathLabel().getBounds()
                                                          : mobile.GetFilePathLabel().getBounds();
    // The sample lies 2 pixels in from the lower left corner of the field, away from its text.
    // Both alphas are set to 1 so that only the colour is compared.
    EXPECT_EQ(image.getPixelAt(label.getX() + 2, label.getBottom() - 2).withAlpha(1.0f), field.withAlpha(1.0f));
    // True when some pixel in a 30 pixel high strip, from x 15 to 119, differs from the plain
    // background at (5, 5).
    auto inked = [&image](int top) {
      for (int y = top; y < top + 30; ++y)
        for (int x = 15; x < 120; ++x)
          if (image.getPixelAt(x, y) != image.getPixelAt(5, 5)) return true;
      return false;
    };
    // The strips lie clear of the controls. "Location" covers y 15 to 44, above the path row at
    // 45, and "Track" covers 90 to 119, above the first button at 122, so only a heading can
    // colour them.
    EXPECT_TRUE(inked(15)) << "Location";
    EXPECT_TRUE(inked(90)) << "Track";
    // With one track, whose button ends at y 148, the third heading falls in the strip from 165 to
    // 194.
    if (content == &mobile) {
      EXPECT_TRUE(inked(165)) << "Audio Event";
    }
    const juce::String name = content == &dialog ? "track_data_export_setting.png" : "mobile_file_export_setting.png";
    EXPECT_TRUE(dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), name).isValid());
  }
}

// A picked name is kept when it ends in one of the allowed extensions, whatever its case.
// Otherwise the first extension is appended and not swapped in, so song.txt becomes song.txt.xml.
TEST_F(ExportDialogTest, ChooserPickTakesTheDefaultExtensionStoresTheFolderAndStopsTheQuestion) {
  const juce::File sub = Folder().getChildFile("sub");
  ASSERT_TRUE(sub.createDirectory());
  struct Case {
    const char* name;
    juce::String picked;
    juce::String shown;
  };
  const Case cases[] = {
      {"no extension", "song", "song.xml"},
      {"other extension", "song.txt", "song.txt.xml"},
      {"second extension in capitals", "x.MUSICXML", "x.MUSICXML"},
      {"first extension", "y.xml", "y.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackDataExportSettingComponent dialog({"xml", "musicxml"}, {"Lead"}, boxes_);
    dialog.ShowChooser();
    ASSERT_FALSE(boxes_.save_requests.empty());
    const auto& request = boxes_.save_requests.back();
    EXPECT_EQ(request.title, "Choose an export file");
    EXPECT_EQ(request.patterns, "*.xml;*.musicxml");
    // The chooser opens on the path shown at that moment, not on a fixed default.
    EXPECT_EQ(request.start.getFullPathName(), dialog.GetFilePath());
    // Plays the user's pick. The new path and the stored folder are both set by the time this
    // callback returns.
    request.chosen(sub.getChildFile(c.picked));
    EXPECT_EQ(dialog.GetFilePath(), sub.getChildFile(c.shown).getFullPathName());
    EXPECT_EQ(Config::GetInstance().GetDefaultChooserDir(), sub.getFullPathName());
  }

  // A cancelled chooser changes nothing; a pick of an existing file is written without a second question.
  dwtest::WriteSettings({{"default_chooser_dir", Folder().getFullPathName()}});
  // The loop left "sub" as the stored folder, which is why the settings were written again before
  // this second half.
  ASSERT_TRUE(sub.getChildFile("old.dwsprj").replaceWithText("old"));
  TrackDataExportSettingComponent dialog({"dwsprj"}, {"Lead"}, boxes_);
  const juce::String proposed = dialog.GetFilePath();
  dialog.ShowChooser();
  EXPECT_EQ(boxes_.save_requests.back().patterns, "*.dwsprj");
  // An empty juce::File is how the chooser reports a cancel. Neither the path nor the stored
  // folder may change.
  boxes_.save_requests.back().chosen(juce::File());
  EXPECT_EQ(dialog.GetFilePath(), proposed);
  EXPECT_EQ(Config::GetInstance().GetDefaultChooserDir(), Folder().getFullPathName());
  dialog.ShowChooser();
  boxes_.save_requests.back().chosen(sub.getChildFile("old.dwsprj"));
  // Records a question instead of showing it, so one that should not be asked turns up in the list
  // checked at the end.
  dialog.ask_to_replace = [this](const juce::String& title, const juce::String& text, std::function<void(int)> answered) {
    boxes_.questions.push_back({title, text, nullptr, std::move(answered)});
  };
  ModalDialog modal(dialog);
  // The file exists, yet Exit(1) ends the dialog at once because the path came from the chooser. A
  // proposed path that exists does lead to a question, as the next test shows.
  dialog.Exit(1);
  EXPECT_EQ(modal.Result(), 1);
  EXPECT_TRUE(boxes_.questions.empty());
}

// Only OK on an existing file asks. The dialog then stays open until the callback is called, and
// the answer becomes its result.
TEST_F(ExportDialogTest, OkAsksBeforeReplacingAnExistingFileAndTheAnswerEndsTheDialog) {
  struct Case {
    const char* name;
    bool exists;
    int pressed;
    int answer;  // -1: no question
    int result;
  };
  const Case cases[] = {
      {"new file", false, 1, -1, 1},
      {"existing file, OK", true, 1, 1, 1},
      {"existing file, Cancel", true, 1, 0, 0},
      {"Cancel never asks", true, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's recorder lives through all the cases, so earlier questions must be removed
    // before counting.
    boxes_.questions.clear();
    const juce::File target = Folder().getChildFile("Lead.dwsprj");
    // The file from the case before would otherwise still be there and turn a "new file" case into
    // an existing one.
    target.deleteFile();
    if (c.exists) {
      ASSERT_TRUE(target.replaceWithText("old"));
    }
    TrackDataExportSettingComponent dialog({"dwsprj"}, {"Lead"}, boxes_);
    dialog.ask_to_replace = [this](const juce::String& title, const juce::String& text,
                                   std::function<void(int)> answered) {
      boxes_.questions.push_back({title, text, nullptr, std::move(answered)});
    };
    // Enters the modal state before the click, so there is a result to read; it stays -1 for as
    // long as the dialog is open.
    ModalDialog modal(dialog);
    dwtest::Click(c.pressed == 1 ? dialog.GetOkButton() : dialog.GetCancelButton());
    if (c.answer >= 0) {
      EXPECT_EQ(modal.Result(), -1) << "the dialog waits for the answer";
      ASSERT_EQ(boxes_.questions.size(), 1u);
      EXPECT_EQ(boxes_.questions[0].title, "Confirm Save As");
      EXPECT_EQ(boxes_.questions[0].text, "Lead.dwsprj already exists.\nDo you want to replace it?");
      // An answer of 0 closes the dialog with result 0, the same as Cancel, and does not lead back
      // to choosing another file.
      boxes_.questions[0].answered(c.answer);
    } else {
      EXPECT_TRUE(boxes_.questions.empty());
    }
    EXPECT_EQ(modal.Result(), c.result);
  }
}

// The dialog is a local variable here, so options that owned it would delete an object on the
// stack. The caller keeps ownership and must keep the dialog alive while the options are in use.
TEST_F(ExportDialogTest, LaunchOptionsShowTheContentWithoutOwningIt) {
  TrackDataExportSettingComponent dialog({"dwsprj"}, {"Lead"}, boxes_);
  juce::Component centre;
  juce::DialogWindow::LaunchOptions options;
  TrackDataExportSettingComponent::InitializeLaunchOptions(options, "Export Settings", &dialog, &centre);
  EXPECT_EQ(options.dialogTitle, "Export Settings");
  EXPECT_EQ(options.content.get(), &dialog);
  EXPECT_FALSE(options.content.willDeleteObject());
  EXPECT_EQ(options.componentToCentreAround, &centre);
  EXPECT_EQ(options.dialogBackgroundColour, juce::LookAndFeel::getDefaultLookAndFeel().findColour(15));
  // With this off, Escape does not trigger the window's close button.
  EXPECT_FALSE(options.escapeKeyTriggersCloseButton);
  EXPECT_FALSE(options.useNativeTitleBar);
  EXPECT_FALSE(options.resizable);
}

}  // namespace
