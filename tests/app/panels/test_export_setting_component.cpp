// The plug-in's WAV export settings dialog: proposal, save dialog, replace question, results and layout.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "app/services/config.h"
#include "app/panels/export_setting_component.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_recording_message_boxes.h"
#include "tests/support/dw_temp_dir.h"

namespace {

using Result = std::tuple<juce::String, bool, int>;

// Config is one instance shared by the whole process, so SetUp keeps the two settings that the
// tests change and TearDown writes them back. Without that, a later test would start from this
// one's folder and lab option.
class ExportSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Config& config = Config::GetInstance();
    saved_dir_ = config.GetDefaultChooserDir();
    saved_lab_ = config.GetNeedingToCreateLabFile();
    // The dialog takes its proposed folder from here. The temporary folder has no export.wav at
    // first, so a replace question appears only where a test creates that file.
    config.SetDefaultChooserDir(Folder().getFullPathName());
  }
  void TearDown() override {
    Config& config = Config::GetInstance();
    config.SetDefaultChooserDir(saved_dir_);
    config.SetNeedingToCreateLabFile(saved_lab_);
  }

  juce::File Folder() const { return juce::File(dir_.Path().string()); }

  // Builds the dialog with recorded message boxes, so a test answers a request by calling its
  // stored callback. Both dialog callbacks write into the fixture through `this`, so the dialog
  // must not outlive the fixture.
  std::unique_ptr<ExportSettingComponent> Make() {
    auto dialog = std::make_unique<ExportSettingComponent>("Export", true, true);
    dialog->SetMessageBoxes(boxes_);
    dialog->result_callback_ = [this](const juce::String& path, bool timing, int bits) {
      result_ = Result{path, timing, bits};
    };
    dialog->close_callback_ = [this] { ++closes_; };
    return dialog;
  }

  dwtest::TempDir dir_;
  dwtest::RecordingMessageBoxes boxes_;
  // Empty until the dialog hands over a result, which lets a test tell "no result" from any real
  // one.
  std::optional<Result> result_;
  int closes_ = 0;
  juce::String saved_dir_;
  bool saved_lab_ = false;
};

TEST_F(ExportSettingTest, ProposesExportWavInTheRememberedFolder) {
  for (const bool lab : {false, true}) {
    SCOPED_TRACE(lab);
    Config::GetInstance().SetNeedingToCreateLabFile(lab);
    const auto dialog = Make();
    EXPECT_EQ(dialog->GetPathField()->getText(), Folder().getChildFile("export.wav").getFullPathName());
    EXPECT_EQ(dialog->GetBitDepthBox()->getText(), "16 bit");
    EXPECT_EQ(dialog->GetTimingOption()->getToggleState(), lab);
    // Code 1 confirms the dialog.
    dialog->Exit(1);  // nothing there yet: no question
    ASSERT_TRUE(result_.has_value());
    EXPECT_EQ(*result_, Result(Folder().getChildFile("export.wav").getFullPathName(), lab, 16));
    EXPECT_TRUE(boxes_.questions.empty());
  }
}

TEST_F(ExportSettingTest, HandsOnTheChosenBitDepth) {
  const std::pair<int, int> cases[] = {{16, 16}, {24, 24}, {32, 32}};
  // result_ is not cleared between passes, but each pass expects a different depth, so a value
  // left from the pass before would fail.
  for (const auto& [id, expected] : cases) {
    const auto dialog = Make();
    dialog->GetBitDepthBox()->setSelectedId(id);
    dialog->Exit(1);
    ASSERT_TRUE(result_.has_value());
    EXPECT_EQ(std::get<2>(*result_), expected);
  }
}

TEST_F(ExportSettingTest, ChosenFilesGetTheWavExtensionComparedWithCase) {
  const juce::File other = Folder().getChildFile("chosen");
  ASSERT_TRUE(other.createDirectory());
  // Only a lower case ".wav" ending counts as present: "song.WAV" becomes "song.WAV.wav", while
  // "a.wav" stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"song", "song.wav"}, {"song.WAV", "song.WAV.wav"}, {"take.aif", "take.aif.wav"}, {"a.wav", "a.wav"}};
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    // Choosing a file moves the remembered folder to that file's folder. It is set back for each
    // pass, otherwise the next dialog would propose export.wav inside "chosen" and the check of
    // request.start would fail.
    Config::GetInstance().SetDefaultChooserDir(Folder().getFullPathName());
    const auto dialog = Make();
    dialog->ShowChooser();
    ASSERT_FALSE(boxes_.save_requests.empty());
    // Requests of earlier passes stay in boxes_, so the newest one belongs to this dialog.
    const auto& request = boxes_.save_requests.back();
    EXPECT_EQ(request.title, "Choose an export file");
    EXPECT_EQ(request.patterns, "*.wav");
    EXPECT_EQ(request.start, Folder().getChildFile("export.wav"));
    request.chosen(other.getChildFile(name));
    EXPECT_EQ(dialog->GetPathField()->getText(), other.getChildFile(expected).getFullPathName());
    EXPECT_EQ(Config::GetInstance().GetDefaultChooserDir(), other.getFullPathName());
  }
}

TEST_F(ExportSettingTest, ACancelledChooserKeepsPathAndQuestion) {
  // The file has to exist, since the test shows that confirming still asks about it after the
  // cancel.
  ASSERT_TRUE(Folder().getChildFile("export.wav").create().wasOk());
  const auto dialog = Make();
  dialog->ShowChooser();
  // An empty juce::File is how the chooser reports a cancel.
  boxes_.save_requests.back().chosen(juce::File());
  EXPECT_EQ(dialog->GetPathField()->getText(), Folder().getChildFile("export.wav").getFullPathName());
  dialog->Exit(1);
  EXPECT_EQ(boxes_.questions.size(), 1u);
}

TEST_F(ExportSettingTest, AnExistingFileIsConfirmedFirst) {
  ASSERT_TRUE(Folder().getChildFile("export.wav").create().wasOk());
  for (const int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    // The recorder and the fixture's results live across both passes. Clearing them makes
    // questions[0] and closes_ belong to this pass alone.
    boxes_.questions.clear();
    result_.reset();
    closes_ = 0;
    const auto dialog = Make();
    dialog->Exit(1);
    ASSERT_EQ(boxes_.questions.size(), 1u);
    EXPECT_EQ(boxes_.questions[0].title, "Confirm Save As");
    EXPECT_EQ(boxes_.questions[0].text, "export.wav already exists.\nDo you want to replace it?");
    EXPECT_EQ(boxes_.questions[0].associated, dialog.get());
    // Exit returns before the question is answered, and no result may be handed on until then.
    EXPECT_FALSE(result_.has_value());
    boxes_.questions[0].answered(answer);
    EXPECT_EQ(result_.has_value(), answer == 1);
    // A refusal (0) closes the dialog without a result. A yes (1) hands on the result and does not
    // call the close callback.
    EXPECT_EQ(closes_, answer == 1 ? 0 : 1);
  }
}

TEST_F(ExportSettingTest, AFilePickedInTheSaveDialogIsNotAskedAboutAgain) {
  const juce::File existing = Folder().getChildFile("song.wav");
  ASSERT_TRUE(existing.create().wasOk());
  const auto dialog = Make();
  dialog->ShowChooser();
  // "song" is extended to "song.wav", which exists. Confirming still asks nothing, because the
  // path came from the save dialog.
  boxes_.save_requests.back().chosen(Folder().getChildFile("song"));
  dialog->Exit(1);
  EXPECT_TRUE(boxes_.questions.empty());
  ASSERT_TRUE(result_.has_value());
  EXPECT_EQ(std::get<0>(*result_), existing.getFullPathName());
}

TEST_F(ExportSettingTest, CancelClosesAndEmptyCallbacksDoNothing) {
  const auto dialog = Make();
  dialog->setVisible(true);
  dwtest::Click(dialog->GetCancelButton());
  EXPECT_EQ(closes_, 1);
  // A code other than 1, here 7, is treated as a cancel: the close count goes from 1 to 2 and no
  // result appears.
  dialog->Exit(7);
  EXPECT_EQ(closes_, 2);
  EXPECT_FALSE(result_.has_value());

  // This dialog has neither callback set, so both the confirm and the cancel path must cope with
  // empty ones.
  ExportSettingComponent bare("Export", true, true);
  bare.SetMessageBoxes(boxes_);
  bare.Exit(1);
  bare.Exit(0);
  EXPECT_TRUE(boxes_.questions.empty());
}

TEST_F(ExportSettingTest, LaysOutBothSections) {
  const auto dialog = Make();
  EXPECT_EQ(dialog->getWidth(), 400);
  EXPECT_EQ(dialog->getHeight(), 255);
  // The buttons keep 15 pixels to the right and bottom edges: 305 + 80 = 385 of 400, and 210 + 30
  // = 240 of 255. The gap between them is 15 as well.
  EXPECT_EQ(dialog->GetConfirmButton().getBounds(), juce::Rectangle<int>(210, 210, 80, 30));
  EXPECT_EQ(dialog->GetCancelButton().getBounds(), juce::Rectangle<int>(305, 210, 80, 30));
  EXPECT_EQ(dialog->GetBitDepthBox()->getBounds(), juce::Rectangle<int>(126, 150, 259, 30));
  const juce::Rectangle<int> browse = dialog->GetBrowseButton()->getBounds();
  EXPECT_EQ(browse.getY(), 45);
  EXPECT_EQ(browse.getRight(), 370);
  // The field fills what the browse button leaves, from x = 30 to the button's left edge, so the
  // button's width is not fixed here.
  EXPECT_EQ(dialog->GetPathField()->getBounds(), juce::Rectangle<int>(30, 45, browse.getX() - 30, 30));
  EXPECT_EQ(dialog->GetTimingOption()->getBounds(), juce::Rectangle<int>(30, 75, 340, 30));
  EXPECT_EQ(dialog->GetConfirmButton().getButtonText(), "Export");

  // Without the path section there is no path field, and the bit depth box moves up from y = 150
  // to 45.
  ExportSettingComponent formatOnly("Export", false, true);
  EXPECT_EQ(formatOnly.GetPathField(), nullptr);
  EXPECT_EQ(formatOnly.GetBitDepthBox()->getY(), 45);
}

}  // namespace
