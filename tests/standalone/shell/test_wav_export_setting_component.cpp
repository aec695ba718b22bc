/*
 * Builds the mixdown and per-track WAV export dialogs, works their controls and compares choices,
 * bounds, painting and modal results with literal expectations. The fixture stores a temporary
 * folder as the chooser setting before a dialog exists, and the dialogs take their starting path
 * from it. Choosers and questions are recorded in lists instead of being shown; a test inspects
 * the entry, then calls its callback to play the user's answer. triggerClick only queues a click,
 * so the checks after it wait for DispatchPendingMessages.
 */
#include <gtest/gtest.h>

#include "app/editor/look_and_feel_dw.h"
#include "app/services/config.h"
#include "standalone/shell/wav_export_setting_component.h"
#include "tests/standalone/shell/shell_test_rig.h"
#include "tests/support/dw_modal_dialog.h"
#include "tests/support/dw_recording_message_boxes.h"
#include "tests/support/dw_snapshot.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {
namespace {

class WavExportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // JUCE keeps a pointer to this object and does not own it, so the fixture holds it for the
    // whole test and takes it back in TearDown.
    juce::LookAndFeel::setDefaultLookAndFeel(&look_and_feel_);
    folder_ = juce::File(temp_.Path().string()).getChildFile("exports");
    ASSERT_TRUE(folder_.createDirectory());
    // Must come before any dialog is built: the default paths the tests expect lie in this folder.
    WriteSettings({{"default_chooser_dir", folder_.getFullPathName()}});
  }
  void TearDown() override {
    // Anything still queued runs here, while the settings and the look and feel are still in
    // place.
    DispatchPendingMessages();
    RemoveSettings();
    // look_and_feel_ is destroyed after this, so JUCE must be back on its own default first.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
  }

  std::unique_ptr<WavExportSettingComponent> Mixdown(juce::Range<double> loop = {}) {
    return std::make_unique<WavExportSettingComponent>(loop, boxes_);
  }
  std::unique_ptr<WavPerTrackExportSettingComponent> PerTrack(std::vector<juce::String> names,
                                                              juce::Range<double> loop = {}) {
    return std::make_unique<WavPerTrackExportSettingComponent>(loop, names, boxes_);
  }

  LookAndFeel_DW look_and_feel_;
  TempDir temp_;
  juce::File folder_;
  // Shared by the dialogs of one test, so entries pile up from round to round unless the test
  // clears the list.
  RecordingMessageBoxes boxes_;
};

struct BoxItems {
  juce::StringArray texts;
  juce::Array<int> ids;
};

// Reads the items in display order; texts[i] and ids[i] describe the same item, so comparing both
// arrays also pins the order.
BoxItems ItemsOf(const juce::ComboBox& box) {
  BoxItems items;
  for (int i = 0; i < box.getNumItems(); ++i) {
    items.texts.add(box.getItemText(i));
    items.ids.add(box.getItemId(i));
  }
  return items;
}

// Both dialogs offer the same choices; each box's ids are the values the export takes.
template <typename Dialog>
void ExpectFormatChoices(Dialog& dialog) {
  const BoxItems bits = ItemsOf(dialog.bit_depth_box_);
  EXPECT_EQ(bits.texts, juce::StringArray({"16 bit", "24 bit", "32 bit float"}));
  EXPECT_EQ(bits.ids, juce::Array<int>({16, 24, 32}));
  const BoxItems rates = ItemsOf(dialog.sample_rate_box_);
  EXPECT_EQ(rates.texts, juce::StringArray({"44.1 kHz", "48 kHz", "88.2 kHz", "96 kHz"}));
  EXPECT_EQ(rates.ids, juce::Array<int>({44100, 48000, 88200, 96000}));
  const BoxItems channels = ItemsOf(dialog.channel_box_);
  EXPECT_EQ(channels.texts, juce::StringArray({"Mono", "Stereo"}));
  EXPECT_EQ(channels.ids, juce::Array<int>({1, 2}));

  // A combo box delivers its change message through the queue. If a constructor had chosen a
  // default with notification, the message would still be waiting, so the counters are attached
  // first and the queue is run afterwards to expose it.
  int changes = 0;
  for (juce::ComboBox* box : {&dialog.bit_depth_box_, &dialog.sample_rate_box_, &dialog.channel_box_}) {
    box->onChange = [&changes] { ++changes; };
  }
  DispatchPendingMessages();
  EXPECT_EQ(changes, 0) << "defaults are chosen without notification";
  EXPECT_EQ(dialog.bit_depth_box_.getSelectedId(), 16);
  EXPECT_EQ(dialog.sample_rate_box_.getSelectedId(), 48000);
  EXPECT_EQ(dialog.channel_box_.getSelectedId(), 2);
  EXPECT_EQ(dialog.bit_depth_label_.getText(), "Bit Depth:");
  EXPECT_EQ(dialog.sample_rate_label_.getText(), "Sample rate:");
  EXPECT_EQ(dialog.channel_label_.getText(), "Channel:");
  EXPECT_EQ(dialog.channel_label_.getAttachedComponent(), &dialog.channel_box_);
  EXPECT_EQ(dialog.file_path_label_->getName(), "FilePathLabel");
  EXPECT_EQ(dialog.file_path_label_->findColour(juce::Label::backgroundColourId),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour(16));
  EXPECT_TRUE(dialog.file_path_label_->isEditableOnSingleClick());
  EXPECT_TRUE(dialog.file_path_label_->isEditableOnDoubleClick());
  // The callbacks refer to the local counter, while the dialog lives on in the caller; they have
  // to go before this function returns.
  for (juce::ComboBox* box : {&dialog.bit_depth_box_, &dialog.sample_rate_box_, &dialog.channel_box_}) {
    box->onChange = nullptr;
  }
}

// The shared non-zero group id makes the two buttons exclude each other. Without a loop the loop
// button is both off and disabled, which leaves the entire project as the only choice; with a loop
// it is enabled and already chosen.
template <typename Dialog>
void ExpectRangeChoice(Dialog& dialog, bool loopSet) {
  EXPECT_EQ(dialog.between_loop_button_.getRadioGroupId(), 12345);
  EXPECT_EQ(dialog.entire_project_button_.getRadioGroupId(), 12345);
  EXPECT_EQ(dialog.between_loop_button_.getToggleState(), loopSet);
  EXPECT_EQ(dialog.between_loop_button_.isEnabled(), loopSet);
  EXPECT_EQ(dialog.entire_project_button_.getToggleState(), !loopSet);
}

TEST_F(WavExportDialogTest, BothDialogsOfferTheSameFormatsAndRangesWithTheirDefaults) {
  // The first two ranges are empty, 0 to 0 and 1.0 to 1.0, so a loop of zero length counts as no
  // loop wherever it lies. Only 1.0 to 2.5 sets loopSet.
  for (const juce::Range<double> loop : {juce::Range<double>(), juce::Range<double>(1.0, 1.0),
                                         juce::Range<double>(1.0, 2.5)}) {
    SCOPED_TRACE(loop.getStart());
    SCOPED_TRACE(loop.getEnd());
    const bool loopSet = !loop.isEmpty();
    auto mixdown = Mixdown(loop);
    ExpectFormatChoices(*mixdown);
    ExpectRangeChoice(*mixdown, loopSet);
    EXPECT_EQ(mixdown->file_path_label_->getText(), folder_.getChildFile("export.wav").getFullPathName());
    // The overwrite question is armed from the start and stays so until a file is picked.
    EXPECT_TRUE(mixdown->need_to_confirm_overwrite_);

    auto perTrack = PerTrack({"Singer 1", "Audio 1"}, loop);
    ExpectFormatChoices(*perTrack);
    ExpectRangeChoice(*perTrack, loopSet);
    // This dialog writes several files, so its path is the folder itself, with no file name added.
    EXPECT_EQ(perTrack->file_path_label_->getText(), folder_.getFullPathName());
  }
}

TEST_F(WavExportDialogTest, APickedFileEndsInWavAndBecomesTheNextStart) {
  const juce::File picked = folder_.getChildFile("takes");
  ASSERT_TRUE(picked.createDirectory());
  struct Case {
    const char* chosen;
    const char* shown;
  };
  // The suffix test respects case: "take" gains ".wav" and "take.wav" is kept, but "take.WAV" is
  // not recognised and becomes "take.WAV.wav".
  const Case cases[] = {{"take", "take.wav"}, {"take.wav", "take.wav"}, {"take.WAV", "take.WAV.wav"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // The previous round's pick moved the stored folder to "takes"; without writing it again the
    // next chooser would not start at exports/export.wav.
    WriteSettings({{"default_chooser_dir", folder_.getFullPathName()}});
    auto dialog = Mixdown();
    int changes = 0;
    dialog->file_path_label_->onTextChange = [&changes] { ++changes; };
    dialog->browse_button_->triggerClick();
    DispatchPendingMessages();
    ASSERT_EQ(boxes_.save_requests.size(), 1u);
    EXPECT_EQ(boxes_.save_requests[0].title, "Choose an export file");
    EXPECT_EQ(boxes_.save_requests[0].start, folder_.getChildFile("export.wav"));
    EXPECT_EQ(boxes_.save_requests[0].patterns, "*.wav");

    boxes_.save_requests[0].chosen(picked.getChildFile(c.chosen));
    EXPECT_EQ(dialog->file_path_label_->getText(), picked.getChildFile(c.shown).getFullPathName());
    // No messages are dispatched between the callback and this check, so the label has to announce
    // its new text at once, and exactly once.
    EXPECT_EQ(changes, 1);
    // The setting remembers the folder that holds the picked file, not the file.
    EXPECT_EQ(Config::GetInstance().GetDefaultChooserDir(), picked.getFullPathName());
    EXPECT_FALSE(dialog->need_to_confirm_overwrite_);
    // Keeps the size check and index 0 valid for the next round's request.
    boxes_.save_requests.clear();
  }
}

TEST_F(WavExportDialogTest, ACancelledChooserChangesNothing) {
  auto mixdown = Mixdown();
  mixdown->ShowChooser();
  ASSERT_EQ(boxes_.save_requests.size(), 1u);
  // An empty File is what a JUCE chooser reports when the user cancels.
  boxes_.save_requests[0].chosen(juce::File());
  EXPECT_EQ(mixdown->file_path_label_->getText(), folder_.getChildFile("export.wav").getFullPathName());
  EXPECT_TRUE(mixdown->need_to_confirm_overwrite_);

  auto perTrack = PerTrack({"Singer 1"});
  perTrack->ShowChooser();
  ASSERT_EQ(boxes_.folder_requests.size(), 1u);
  boxes_.folder_requests[0].chosen(juce::File());
  EXPECT_EQ(perTrack->file_path_label_->getText(), folder_.getFullPathName());
  EXPECT_EQ(Config::GetInstance().GetDefaultChooserDir(), folder_.getFullPathName());
}

TEST_F(WavExportDialogTest, OkAsksBeforeReplacingOnlyAnExistingFileNotPickedThroughTheChooser) {
  ASSERT_TRUE(folder_.getChildFile("export.wav").replaceWithText("earlier"));
  // The path exists but is a directory, which must not raise the question about replacing a file.
  ASSERT_TRUE(folder_.getChildFile("folder.wav").createDirectory());
  struct Case {
    const char* name;
    const char* path;  // typed into the label; empty keeps the default
    bool picked;       // a file went through the chooser first
    bool asked;
  };
  // The last row shows that typing does not arm the question again: picked.wav comes from the
  // chooser, export.wav is then typed over it, and OK ends the dialog although that file exists.
  const Case cases[] = {
      {"default path exists", "", false, true},
      {"new file", "new.wav", false, false},
      {"a folder", "folder.wav", false, false},
      {"picked, then an existing file typed", "export.wav", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.questions.clear();
    auto dialog = Mixdown();
    if (c.picked) {
      dialog->ShowChooser();
      // save_requests is not cleared between rounds, so the newest request is taken from the end.
      boxes_.save_requests.back().chosen(folder_.getChildFile("picked.wav"));
    }
    // Sent with notification, so that the dialog hears of the new text as it would after typing.
    if (*c.path != 0) dialog->file_path_label_->setText(folder_.getChildFile(c.path).getFullPathName(),
                                                        juce::sendNotification);
    ModalDialog modal(*dialog);
    const int result = modal.Press(dialog->ok_button_);
    // Without a question the dialog ends at once with 1, the result for OK.
    if (!c.asked) {
      EXPECT_TRUE(boxes_.questions.empty());
      EXPECT_EQ(result, 1);
      continue;
    }
    EXPECT_EQ(result, -1) << "the dialog stays open while the question is shown";
    ASSERT_EQ(boxes_.questions.size(), 1u);
    EXPECT_EQ(boxes_.questions[0].title, "Confirm Save As");
    // The question names the file alone, without its folder.
    EXPECT_EQ(boxes_.questions[0].text, "export.wav already exists.\nDo you want to replace it?");
    EXPECT_EQ(boxes_.questions[0].associated, dialog.get());
  }
}

// The answer becomes the dialog's own result: 1 accepts the replacement, and 0 closes the dialog
// as Cancel does instead of returning to it.
TEST_F(WavExportDialogTest, TheReplaceAnswerEndsTheDialog) {
  ASSERT_TRUE(folder_.getChildFile("export.wav").replaceWithText("earlier"));
  for (const int answer : {1, 0}) {
    SCOPED_TRACE(answer);
    boxes_.questions.clear();
    auto dialog = Mixdown();
    ModalDialog modal(*dialog);
    modal.Press(dialog->ok_button_);
    ASSERT_EQ(boxes_.questions.size(), 1u);
    boxes_.questions[0].answered(answer);
    // The dialog ends by way of the message queue, so the result is read only after the queue has
    // run.
    DispatchPendingMessages();
    EXPECT_EQ(modal.result, answer);
  }
  auto dialog = Mixdown();
  ModalDialog modal(*dialog);
  EXPECT_EQ(modal.Press(dialog->cancel_button_), 0);
  dialog->Exit(0);  // outside a dialog window nothing happens
}

// Ticks go from on, off, off to none after the first click, which disables OK, and then to the
// third track alone after the second click, which enables it again. OK therefore depends on at
// least one tick, not on the first track.
TEST_F(WavExportDialogTest, PerTrackOkNeedsATickedTrack) {
  auto dialog = PerTrack({"Singer 1", "Audio 1", "Singer 2"});
  ASSERT_EQ(dialog->track_buttons_.size(), 3u);
  EXPECT_EQ(dialog->track_buttons_[1]->getButtonText(), "Audio 1");
  EXPECT_TRUE(dialog->track_buttons_[0]->getToggleState());
  EXPECT_FALSE(dialog->track_buttons_[1]->getToggleState());
  EXPECT_TRUE(dialog->ok_button_.isEnabled());
  dialog->track_buttons_[0]->triggerClick();
  DispatchPendingMessages();
  EXPECT_FALSE(dialog->ok_button_.isEnabled());
  dialog->track_buttons_[2]->triggerClick();
  DispatchPendingMessages();
  EXPECT_TRUE(dialog->ok_button_.isEnabled());
  {
    // Each modal session has its own scope, so that it is over before the same dialog is opened
    // again.
    ModalDialog modal(*dialog);
    EXPECT_EQ(modal.Press(dialog->ok_button_), 1);
  }
  {
    ModalDialog modal(*dialog);
    EXPECT_EQ(modal.Press(dialog->cancel_button_), 0);
  }
  // With no tracks there is nothing to tick, so OK is disabled from the start.
  EXPECT_FALSE(PerTrack({})->ok_button_.isEnabled());
}

TEST_F(WavExportDialogTest, PerTrackTimingOptionStartsFromTheSettingAndTheChooserPicksAFolder) {
  const std::pair<const char*, juce::var> cases[] = {{"on", true}, {"off", false}, {"absent", juce::var()}};
  for (const auto& [name, stored] : cases) {
    SCOPED_TRACE(name);
    if (stored.isVoid()) {
      // A void value stands for a missing key. The key is left out of the settings here, and the
      // option must then fall back to off.
      WriteSettings({{"default_chooser_dir", folder_.getFullPathName()}});
    } else {
      WriteSettings({{"default_chooser_dir", folder_.getFullPathName()}, {"need_to_create_lab_file", stored}});
    }
    auto dialog = PerTrack({"Singer 1"});
    EXPECT_EQ(dialog->export_timing_data_button_->getButtonText(), "Export Timing Data");
    EXPECT_EQ(dialog->export_timing_data_button_->getToggleState(), stored.isVoid() ? false : bool(stored));
  }

  auto dialog = PerTrack({"Singer 1"});
  dialog->browse_button_->triggerClick();
  DispatchPendingMessages();
  ASSERT_EQ(boxes_.folder_requests.size(), 1u);
  EXPECT_EQ(boxes_.folder_requests[0].title, "Choose an export directory");
  EXPECT_EQ(boxes_.folder_requests[0].start, folder_);
  // This folder is never created, so the dialog has to accept a folder that does not exist yet.
  // Unlike the mixdown's file, the pick itself is stored, not its parent.
  const juce::File chosen = folder_.getChildFile("stems");
  boxes_.folder_requests[0].chosen(chosen);
  EXPECT_EQ(dialog->file_path_label_->getText(), chosen.getFullPathName());
  EXPECT_EQ(Config::GetInstance().GetDefaultChooserDir(), chosen.getFullPathName());
}

TEST_F(WavExportDialogTest, MixdownLayoutAtItsSize) {
  auto dialog = Mixdown({1.0, 2.0});
  EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(0, 0, 400, 400));
  // Content ends at x 370, as in 30 + 340 and 141 + 229. The boxes are 26 high and centred in rows
  // of 30, so the row at 225 holds a box from 227 to 253. Cancel ends at 385 both across and down,
  // leaving a margin of 15.
  const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
      {&dialog->between_loop_button_, {30, 120, 340, 30}},
      {&dialog->entire_project_button_, {30, 150, 340, 30}},
      {&dialog->bit_depth_box_, {141, 227, 229, 26}},
      {&dialog->sample_rate_box_, {141, 257, 229, 26}},
      {&dialog->channel_box_, {141, 287, 229, 26}},
      {&dialog->ok_button_, {210, 355, 80, 30}},
      {&dialog->cancel_button_, {305, 355, 80, 30}},
  };
  for (const auto& [component, bounds] : expected) {
    SCOPED_TRACE(component->getName() + " " + component->getBounds().toString());
    EXPECT_EQ(component->getBounds(), bounds);
  }
  // The browse button sits at the row's right end, the path takes the rest.
  const juce::Rectangle<int> browse = dialog->browse_button_->getBounds();
  const juce::Rectangle<int> path = dialog->file_path_label_->getBounds();
  EXPECT_EQ(browse.getRight(), 370);
  EXPECT_EQ(browse.getY(), 45);
  EXPECT_EQ(browse.getHeight(), 30);
  // The button's width is left open, so the path's width is derived from it: the path starts at 30
  // and must end exactly where the button begins.
  EXPECT_EQ(path, juce::Rectangle<int>(30, 45, browse.getX() - 30, 30));
  // The label may reach x 141, where its box starts, but not overlap it.
  EXPECT_LT(dialog->bit_depth_label_.getRight(), 142);
}

TEST_F(WavExportDialogTest, PerTrackLayoutGrowsWithTheTracks) {
  struct Case {
    int tracks;
    int height;
  };
  // The heights follow 90 + 30 per track with a floor of 400: ten tracks need 390 and stay at 400,
  // eleven need 420.
  for (const Case c : {Case{0, 400}, Case{10, 400}, Case{11, 420}}) {
    SCOPED_TRACE(c.tracks);
    std::vector<juce::String> names;
    for (int i = 0; i < c.tracks; ++i) names.push_back("Track " + juce::String(i));
    auto dialog = PerTrack(names, {1.0, 2.0});
    EXPECT_EQ(dialog->getWidth(), 600);
    EXPECT_EQ(dialog->getHeight(), c.height);
    for (int i = 0; i < c.tracks; ++i) {
      // With eleven tracks the last row runs from 345 to 375, and the OK and Cancel buttons start
      // at 420 - 45 = 375, so the list just fits above them.
      EXPECT_EQ(dialog->track_buttons_[static_cast<size_t>(i)]->getBounds(),
                juce::Rectangle<int>(15, 45 + 30 * i, 285, 30));
    }
    // The right column spans 315 to 570 whatever the number of tracks; only the two bottom buttons
    // move with the height.
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        {dialog->export_timing_data_button_.get(), {315, 75, 255, 30}},
        {&dialog->between_loop_button_, {315, 150, 255, 30}},
        {&dialog->entire_project_button_, {315, 180, 255, 30}},
        {&dialog->bit_depth_box_, {400, 257, 170, 26}},
        {&dialog->sample_rate_box_, {400, 287, 170, 26}},
        {&dialog->channel_box_, {400, 317, 170, 26}},
        {&dialog->ok_button_, {410, c.height - 45, 80, 30}},
        {&dialog->cancel_button_, {505, c.height - 45, 80, 30}},
    };
    for (const auto& [component, bounds] : expected) {
      SCOPED_TRACE(component->getBounds().toString());
      EXPECT_EQ(component->getBounds(), bounds);
    }
    EXPECT_EQ(dialog->browse_button_->getRight(), 570);
    EXPECT_EQ(dialog->file_path_label_->getX(), 315);
    EXPECT_EQ(dialog->file_path_label_->getY(), 45);
  }
}

// The runs of pixel rows, between x0 and x1, that the dialog's own painting (children left out) touches; each
// fully opaque pixel must be `ink`.
std::vector<juce::Range<int>> PaintedRuns(juce::Component& dialog, juce::Colour ink, int x0, int x1) {
  // The image is cleared to transparent, so any alpha above zero was put there by paint.
  juce::Image image(juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
  {
    juce::Graphics g(image);
    dialog.paint(g);
  }
  std::vector<juce::Range<int>> runs;
  for (int y = 0; y < image.getHeight(); ++y) {
    bool painted = false;
    for (int x = x0; x < x1; ++x) {
      const juce::Colour pixel = image.getPixelAt(x, y);
      // Antialiased glyph edges are partly transparent and their stored colour may be rounded, so
      // only opaque pixels are compared with the ink.
      if (pixel.getAlpha() == 255) {
        EXPECT_EQ(pixel, ink) << x << "," << y;
      }
      painted = painted || pixel.getAlpha() > 0;
    }
    if (!painted) continue;
    if (!runs.empty() && runs.back().getEnd() == y) {
      runs.back().setEnd(y + 1);
    } else {
      runs.push_back({y, y + 1});
    }
  }
  return runs;
}

// Each run lies inside the 30-high row starting at the matching top.
void ExpectRunsInRows(const std::vector<juce::Range<int>>& runs, const std::vector<int>& tops) {
  // Stops this helper on a mismatch, so the loop never reads past the shorter list.
  ASSERT_EQ(runs.size(), tops.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_TRUE(juce::Range<int>(tops[i], tops[i] + 30).contains(runs[i])) << runs[i].getStart() << "-" << runs[i].getEnd();
  }
}

TEST_F(WavExportDialogTest, HeadingsArePaintedInTheirRowsInTheLabelTextColour) {
  auto mixdown = Mixdown();
  const juce::Colour ink = mixdown->findColour(juce::Label::textColourId);
  ExpectRunsInRows(PaintedRuns(*mixdown, ink, 0, 400), {15, 90, 195});
  // The left margin of 15 pixels must stay blank.
  EXPECT_TRUE(PaintedRuns(*mixdown, ink, 0, 15).empty());

  auto perTrack = PerTrack({"Singer 1"});
  // The columns are scanned apart because both have a heading in the row at 15; a scan across the
  // full width would merge the two into one run.
  ExpectRunsInRows(PaintedRuns(*perTrack, ink, 0, 300), {15});
  ExpectRunsInRows(PaintedRuns(*perTrack, ink, 300, 600), {15, 120, 225});
}

TEST_F(WavExportDialogTest, BothDialogsRenderIntoSnapshots) {
  auto mixdown = Mixdown({1.0, 2.0});
  auto perTrack = PerTrack({"Singer 1", "Audio 1", "Lead"}, {1.0, 2.0});
  const std::pair<juce::Component*, const char*> dialogs[] = {{mixdown.get(), "wav_export_settings.png"},
                                                              {perTrack.get(), "wav_per_track_export_settings.png"}};
  for (const auto& [dialog, name] : dialogs) {
    SCOPED_TRACE(name);
    juce::Image image(juce::Image::ARGB, dialog->getWidth(), dialog->getHeight(), true);
    {
      juce::Graphics g(image);
      // The dialogs' own painting leaves the area around the headings transparent, so the
      // background is filled in first.
      g.fillAll(look_and_feel_.findColour(15));
      // Draws the child components as well, unlike the bare paint call in PaintedRuns.
      dialog->paintEntireComponent(g, false);
    }
    const juce::Image read = WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), name);
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.getWidth(), dialog->getWidth());
  }
}

}  // namespace
}  // namespace dwtest
