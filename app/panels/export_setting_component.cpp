/*
 * Builds a form from two optional groups, location and format, and hands the choice to the owner's
 * callbacks. A control that is null marks a group left out, and Path, Timing and BitDepth then
 * answer with an empty text, false and 16. Both bottom buttons end in Exit, which leads to
 * Confirm, if need be after a replace question, or to Close. A file taken from the save dialog
 * turns that question off. Both dialogs answer through callbacks that hold a weak reference, since
 * the form may be gone by then.
 */
#include "app/panels/export_setting_component.h"

#include <algorithm>

#include "app/services/config.h"

namespace {

constexpr int kFillColourId = 15;
constexpr int kFieldColourId = 16;
constexpr int kRowHeight = 30;

}  // namespace

ExportSettingComponent::ExportSettingComponent(const juce::String& confirmText, bool hasLocation, bool hasFormat) {
  const Config& config = Config::GetInstance();
  if (hasLocation) {
    // The look and feel hands over a new button that the form owns; its concrete type is open,
    // which is why resized() tests for a TextButton.
    browse_button_.reset(getLookAndFeel().createFilenameComponentBrowseButton("..."));
    addAndMakeVisible(*browse_button_);
    browse_button_->onClick = [this] { ShowChooser(); };

    const juce::File folder = config.GetChooserStartFolder();
    path_field_ = std::make_unique<juce::Label>("FilePathLabel",
                                                folder.getChildFile(DEFAULT_EXPORT_WAV_NAME).getFullPathName());
    addAndMakeVisible(*path_field_);
    path_field_->setColour(juce::Label::backgroundColourId, getLookAndFeel().findColour(kFieldColourId));
    // A double click edits the path, and losing the focus keeps the typed text. The scale of 1
    // below stops a long path from being squeezed to fit.
    path_field_->setEditable(false, true, false);
    path_field_->setMinimumHorizontalScale(1.0f);

    timing_option_ = std::make_unique<juce::ToggleButton>(juce::translate("Export Timing Data"));
    addAndMakeVisible(*timing_option_);
    timing_option_->setToggleState(config.GetNeedingToCreateLabFile(), juce::dontSendNotification);
  }
  if (hasFormat) {
    bit_depth_caption_ = std::make_unique<juce::Label>("BitDepthLabel", juce::translate("Bit Depth:"));
    bit_depth_box_ = std::make_unique<juce::ComboBox>("BitDepthComboBox");
    addAndMakeVisible(*bit_depth_box_);
    bit_depth_caption_->setJustificationType(juce::Justification::centredRight);
    // The attached caption follows the box on its left, so resized() gives it no bounds.
    bit_depth_caption_->attachToComponent(bit_depth_box_.get(), true);
    // The item ids are the bit depths themselves, so BitDepth can return the selected id
    // unchanged.
    bit_depth_box_->addItem("16 bit", 16);
    bit_depth_box_->addItem("24 bit", 24);
    bit_depth_box_->addItem("32 bit float", 32);
    bit_depth_box_->setSelectedId(16, juce::dontSendNotification);
  }
  addAndMakeVisible(confirm_button_);
  addAndMakeVisible(cancel_button_);
  confirm_button_.setButtonText(juce::translate(confirmText));
  cancel_button_.setButtonText(juce::translate("Cancel"));
  confirm_button_.onClick = [this] { Exit(1); };
  cancel_button_.onClick = [this] { Exit(0); };
  // This comes last because it triggers resized(), which lays out the controls created above.
  setSize(WIDTH, HEIGHT);
}

ExportSettingComponent::~ExportSettingComponent() {
  // The caption is attached to the box; it goes first.
  bit_depth_caption_.reset();
}

void ExportSettingComponent::ShowChooser() {
  const juce::File start = path_field_ != nullptr ? juce::File(path_field_->getText()) : juce::File();
  juce::WeakReference<ExportSettingComponent> self(this);
  // The chooser is kept in a member because its dialog is still open when this method returns.
  file_chooser_ = message_boxes_->ChooseFileToSave(
      juce::translate("Choose an export file"), start, "*.wav", [self](const juce::File& chosen) {
        auto* dialog = self.get();
        // An empty file means the dialog was cancelled; the path and the remembered folder then
        // stay as they are.
        if (dialog == nullptr || chosen == juce::File()) return;
        Config::GetInstance().SetDefaultChooserDir(chosen.getParentDirectory().getFullPathName());
        // The extension is compared with case: "take.WAV" becomes "take.WAV.wav".
        const juce::File file = chosen.getFileExtension() == ".wav"
                                    ? chosen
                                    : chosen.getParentDirectory().getChildFile(chosen.getFileName() + ".wav");
        if (dialog->path_field_ != nullptr) dialog->path_field_->setText(file.getFullPathName(), juce::sendNotification);
        dialog->asks_before_overwrite_ = false;
      });
}

juce::String ExportSettingComponent::Path() const { return path_field_ != nullptr ? path_field_->getText() : ""; }

bool ExportSettingComponent::Timing() const { return timing_option_ != nullptr && timing_option_->getToggleState(); }

int ExportSettingComponent::BitDepth() const {
  const int id = bit_depth_box_ != nullptr ? bit_depth_box_->getSelectedId() : 0;
  // The box reports 0 when nothing is selected, which falls back to 16.
  return id > 0 ? id : 16;
}

void ExportSettingComponent::Confirm() {
  if (result_callback_) result_callback_(Path(), Timing(), BitDepth());
}

void ExportSettingComponent::Close() {
  if (close_callback_) close_callback_();
}

void ExportSettingComponent::Exit(int result) {
  if (result != 1) {
    Close();
    return;
  }
  const juce::String path = Path();
  // A juce::File must be built from an absolute path. Relative text such as "take.wav" becomes an
  // empty file, which never exists, so no question is asked and the callback receives the text as
  // typed.
  const juce::File file = juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
  if (!asks_before_overwrite_ || !file.existsAsFile()) {
    Confirm();
    return;
  }
  juce::WeakReference<ExportSettingComponent> self(this);
  message_boxes_->AskOkCancel(juce::translate("Confirm Save As"),
                              file.getFileName() + " " + juce::translate("already exists.\nDo you want to replace it?"),
                              this, [self](int answer) {
                                auto* dialog = self.get();
                                if (dialog == nullptr) return;
                                // Any answer but OK closes the form instead of returning to it.
                                if (answer == 1) {
                                  dialog->Confirm();
                                } else {
                                  dialog->Close();
                                }
                              });
}

void ExportSettingComponent::paint(juce::Graphics& g) {
  g.fillAll(getLookAndFeel().findColour(kFillColourId));
  g.setColour(findColour(juce::Label::textColourId));
  g.setFont(juce::Font(17.0f, juce::Font::bold));
  const int width = std::max(0, getWidth() - 30);
  const auto title = juce::Justification::topLeft;
  if (path_field_ != nullptr) g.drawText(juce::translate("Location"), 15, 15, width, kRowHeight, title, true);
  if (bit_depth_box_ != nullptr) {
    // The heading sits 30 above the row of the box, so 120 and 15 here go with 150 and 45 in
    // resized().
    g.drawText(juce::translate("Format"), 15, path_field_ != nullptr ? 120 : 15, width, kRowHeight, title, true);
  }
}

void ExportSettingComponent::resized() {
  const int W = getWidth();
  const int H = getHeight();
  int formatRow = 45;
  if (browse_button_ != nullptr) {
    browse_button_->setSize(80, kRowHeight);
    if (auto* text = dynamic_cast<juce::TextButton*>(browse_button_.get())) text->changeWidthToFitText(kRowHeight);
    // The button is placed before the field, whose width ends at the button's left edge: with a
    // width of 400 and a button of 80, the button starts at 290 and the field runs from 30 to 290.
    browse_button_->setTopLeftPosition(W - browse_button_->getWidth() - 30, 45);
    path_field_->setBounds(30, 45, browse_button_->getX() - 30, kRowHeight);
    timing_option_->setBounds(30, 75, W - 60, kRowHeight);
    formatRow = 150;
  }
  if (bit_depth_box_ != nullptr) {
    const int w = std::max(0, W - 30);
    // The left 30 percent is room for the caption. At a width of 400, w is 370 and the offset 111,
    // so the box runs from 126 to 385, in line with the cancel button's right edge.
    const int offset = static_cast<int>(0.3f * static_cast<float>(w));
    bit_depth_box_->setBounds(15 + offset, formatRow, std::max(0, w - offset), kRowHeight);
  }
  confirm_button_.setBounds(W - 190, H - 45, 80, kRowHeight);
  cancel_button_.setBounds(W - 95, H - 45, 80, kRowHeight);
}
