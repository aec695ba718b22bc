/*
 * Provides two audio export dialogs, one writing a mixdown to a single file and one taking a
 * folder for several chosen tracks. Both hand their boxes, labels and range toggles to shared
 * helpers, so the defaults and the box layout are set in one place. Layout cuts rows from the top
 * of a rectangle; paint() and resized() do this separately and must skip matching heights to keep
 * headings over their controls. The path label holds the destination, changed by typing or by the
 * chooser, whose answer comes back later through a safe pointer.
 */
#include "standalone/shell/wav_export_setting_component.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "app/editor/dialog_content.h"
#include "app/services/config.h"

namespace {

constexpr int RANGE_RADIO_GROUP = 12345;
constexpr int PATH_LABEL_COLOUR_ID = 16;
constexpr int MARGIN = 15;
constexpr int ROW_HEIGHT = 30;
constexpr int BOX_INSET = 2;
constexpr float HEADING_FONT_HEIGHT = 17.0f;
constexpr float BOX_INDENT_SHARE = 0.3f;
constexpr int MIXDOWN_SIZE = 400;
constexpr int PER_TRACK_WIDTH = 600;
constexpr int PER_TRACK_MIN_ROWS_HEIGHT = 310;
constexpr int PER_TRACK_EXTRA_HEIGHT = 90;

// The format boxes, their labels and the two range toggles, as both dialogs show them.
struct FormatControls {
  // References only: the struct is built for a single call, and the dialog keeps owning the
  // controls.
  juce::ComboBox& bit_depth;
  juce::ComboBox& sample_rate;
  juce::ComboBox& channel;
  juce::Label& bit_depth_label;
  juce::Label& sample_rate_label;
  juce::Label& channel_label;
  juce::ToggleButton& between_loop;
  juce::ToggleButton& entire_project;
};

void SetUpFormatControls(juce::Component& content, const FormatControls& c, juce::Range<double> loopRange) {
  const std::pair<juce::ComboBox*, juce::Label*> rows[] = {
      {&c.bit_depth, &c.bit_depth_label}, {&c.sample_rate, &c.sample_rate_label}, {&c.channel, &c.channel_label}};
  const char* labelTexts[] = {"Bit Depth:", "Sample rate:", "Channel:"};
  // `rows` and `labelTexts` run in parallel, so an added box needs its text at the same position.
  for (size_t i = 0; i < std::size(rows); ++i) {
    auto [box, label] = rows[i];
    content.addAndMakeVisible(*box);
    label->setText(juce::translate(labelTexts[i]), juce::dontSendNotification);
    label->setJustificationType(juce::Justification::centredRight);
    // Attached on the left, the label follows its box, so the layout code places just the boxes
    // and leaves room beside them.
    label->attachToComponent(box, true);
    content.addAndMakeVisible(*label);
  }

  // The item ids are the values themselves, such as 24 bits, 44100 Hz or 2 channels, so a selected
  // id can be used without a lookup table.
  c.bit_depth.addItem("16 bit", 16);
  c.bit_depth.addItem("24 bit", 24);
  c.bit_depth.addItem("32 bit float", 32);
  c.bit_depth.setSelectedId(16, juce::dontSendNotification);
  c.sample_rate.addItem("44.1 kHz", 44100);
  c.sample_rate.addItem("48 kHz", 48000);
  c.sample_rate.addItem("88.2 kHz", 88200);
  c.sample_rate.addItem("96 kHz", 96000);
  c.sample_rate.setSelectedId(48000, juce::dontSendNotification);
  c.channel.addItem(juce::translate("Mono"), 1);
  c.channel.addItem(juce::translate("Stereo"), 2);
  c.channel.setSelectedId(2, juce::dontSendNotification);

  c.between_loop.setButtonText(juce::translate("Between Loop"));
  c.entire_project.setButtonText(juce::translate("Entire Project"));
  c.between_loop.setRadioGroupId(RANGE_RADIO_GROUP, juce::dontSendNotification);
  c.entire_project.setRadioGroupId(RANGE_RADIO_GROUP, juce::dontSendNotification);
  // Without a loop there is nothing between its ends to export.
  if (loopRange.isEmpty()) {
    // A juce::Range is empty when both ends are equal, such as 0.0 to 0.0. The loop toggle then
    // stays visible but cannot be picked.
    c.entire_project.setToggleState(true, juce::dontSendNotification);
    c.between_loop.setEnabled(false);
  } else {
    c.between_loop.setToggleState(true, juce::dontSendNotification);
    c.between_loop.setEnabled(true);
  }
  content.addAndMakeVisible(c.between_loop);
  content.addAndMakeVisible(c.entire_project);
}

// The "..." button in the look-and-feel's style, running `onClick`.
std::unique_ptr<juce::Button> MakeBrowseButton(juce::Component& content, std::function<void()> onClick) {
  // The look-and-feel returns a new button that the caller owns, so it goes straight into a
  // unique_ptr.
  std::unique_ptr<juce::Button> button(content.getLookAndFeel().createFilenameComponentBrowseButton("..."));
  button->onClick = std::move(onClick);
  content.addAndMakeVisible(*button);
  return button;
}

// The editable path, opened by a double click; the whole path is always shown unsqueezed.
std::unique_ptr<juce::Label> MakePathLabel(juce::Component& content, const juce::String& path) {
  auto label = std::make_unique<juce::Label>("FilePathLabel", path);
  label->setColour(juce::Label::backgroundColourId, content.getLookAndFeel().findColour(PATH_LABEL_COLOUR_ID));
  // Typed into at a click, as a path field is.
  label->setEditable(true, true, false);
  label->setMinimumHorizontalScale(1.0f);
  content.addAndMakeVisible(*label);
  return label;
}

// Translates `text` itself, so callers pass the English wording.
void DrawHeading(juce::Graphics& g, const juce::Component& content, const juce::String& text,
                 juce::Rectangle<int> row) {
  g.setFont(juce::Font(HEADING_FONT_HEIGHT, juce::Font::bold));
  g.setColour(content.findColour(juce::Label::textColourId));
  g.drawText(juce::translate(text), row, juce::Justification::centredLeft, true);
}

// The content area: the bounds inset by the margin, never negative.
juce::Rectangle<int> ContentArea(const juce::Component& content) {
  return {MARGIN, MARGIN, std::max(0, content.getWidth() - 2 * MARGIN), std::max(0, content.getHeight() - 2 * MARGIN)};
}

// Shrinks the caller's `area`, so the order of calls is the order from top to bottom. When the
// area runs out, rows get less height, down to zero but never negative.
juce::Rectangle<int> TakeRow(juce::Rectangle<int>& area) { return area.removeFromTop(ROW_HEIGHT); }

// The browse button at the right end of `row`, as wide as its text for a text button, the path on the left.
void PlacePathRow(juce::Button& browse, juce::Label& path, juce::Rectangle<int> row) {
  browse.setBounds(row);
  // The text sets the button's width, and min() keeps it inside a narrow row. What removeFromRight
  // leaves over goes to the path.
  if (auto* text = dynamic_cast<juce::TextButton*>(&browse)) {
    text->changeWidthToFitText(row.getHeight());
    browse.setBounds(row.removeFromRight(std::min(text->getWidth(), row.getWidth())));
  } else {
    // Another kind of button keeps the whole row, so the path gets no width and does not overlap
    // it.
    row.setWidth(0);
  }
  path.setBounds(row);
}

// The three boxes in rows from `area`'s top, each starting a share of `indentBase` in from the row's left.
void PlaceBoxes(const FormatControls& c, juce::Rectangle<int> area, int indentBase) {
  // The indent makes room for the attached labels. In the mixdown dialog the base is 400 - 30 =
  // 370, so the indent is 111 and a row of 340 leaves a box 229 wide.
  const int indent = static_cast<int>(BOX_INDENT_SHARE * static_cast<float>(indentBase));
  for (juce::ComboBox* box : {&c.bit_depth, &c.sample_rate, &c.channel}) {
    juce::Rectangle<int> row = TakeRow(area).reduced(0, BOX_INSET);
    box->setBounds(row.withTrimmedLeft(std::min(indent, row.getWidth())));
  }
}

void PlaceOkAndCancel(juce::Button& ok, juce::Button& cancel, const juce::Component& content) {
  DialogContent::PlaceImportAndCancel(ok, cancel, content.getWidth(), content.getHeight());
}

}  // namespace

juce::File WithWavExtension(const juce::File& file) {
  if (file.getFileExtension() == ".wav") return file;
  // The extension is appended and nothing is replaced: "mix" becomes mix.wav and "take.1" becomes
  // take.1.wav, in the same folder.
  return file.getSiblingFile(file.getFileName() + ".wav");
}

// ---- Mixdown ----

WavExportSettingComponent::WavExportSettingComponent(juce::Range<double> loopRange, MessageBoxes& boxes)
    : loop_range_(loopRange), boxes_(boxes) {
  SetUpFormatControls(*this,
                      {bit_depth_box_, sample_rate_box_, channel_box_, bit_depth_label_, sample_rate_label_,
                       channel_label_, between_loop_button_, entire_project_button_},
                      loop_range_);
  browse_button_ = MakeBrowseButton(*this, [this] { ShowChooser(); });
  file_path_label_ = MakePathLabel(
      *this, Config::GetInstance().GetChooserStartFolder().getChildFile("export.wav").getFullPathName());
  ok_button_.setButtonText(juce::translate("OK"));
  ok_button_.onClick = [this] { Exit(1); };
  addAndMakeVisible(ok_button_);
  cancel_button_.setButtonText(juce::translate("Cancel"));
  cancel_button_.onClick = [this] { Exit(0); };
  addAndMakeVisible(cancel_button_);
  // Comes last because setSize runs resized(), which dereferences the browse button and the path
  // label.
  setSize(MIXDOWN_SIZE, MIXDOWN_SIZE);
}

WavExportSettingComponent::~WavExportSettingComponent() = default;

void WavExportSettingComponent::paint(juce::Graphics& g) {
  juce::Rectangle<int> area = ContentArea(*this);
  DrawHeading(g, *this, "Location", TakeRow(area));
  // 45 is the path row of 30 plus the margin of 15, and the 75 below is two toggle rows plus the
  // margin. The headings start at 15, 90 and 195, so resized() puts the first toggle at 120 and
  // the first box at 225.
  area.removeFromTop(45);
  DrawHeading(g, *this, "Export Range", TakeRow(area));
  area.removeFromTop(75);
  DrawHeading(g, *this, "Format", TakeRow(area));
}

void WavExportSettingComponent::resized() {
  const juce::Rectangle<int> content = ContentArea(*this);
  juce::Rectangle<int> area = content.reduced(MARGIN, 0);
  TakeRow(area);
  PlacePathRow(*browse_button_, *file_path_label_, TakeRow(area));
  // Skips the margin and one row, the row in which paint() draws the next heading.
  area.removeFromTop(MARGIN + ROW_HEIGHT);
  between_loop_button_.setBounds(TakeRow(area));
  entire_project_button_.setBounds(TakeRow(area));
  area.removeFromTop(MARGIN + ROW_HEIGHT);
  PlaceBoxes({bit_depth_box_, sample_rate_box_, channel_box_, bit_depth_label_, sample_rate_label_, channel_label_,
              between_loop_button_, entire_project_button_},
             area, content.getWidth());
  PlaceOkAndCancel(ok_button_, cancel_button_, *this);
}

void WavExportSettingComponent::ShowChooser() {
  const juce::File start(file_path_label_->getText());
  // An earlier chooser is destroyed before the next one is made; assignment alone would destroy it
  // only afterwards.
  chooser_.reset();
  const juce::Component::SafePointer<WavExportSettingComponent> self(this);
  chooser_ = boxes_.ChooseFileToSave(juce::translate("Choose an export file"), start, "*.wav",
                                     [self](const juce::File& chosen) {
                                       // An empty path means nothing was chosen: the label, the
                                       // remembered folder and the overwrite flag stay as they
                                       // were.
                                       if (self == nullptr || chosen.getFullPathName().isEmpty()) return;
                                       if (self->file_path_label_ == nullptr) return;
                                       const juce::File file = WithWavExtension(chosen);
                                       Config::GetInstance().SetDefaultChooserDir(
                                           file.getParentDirectory().getFullPathName());
                                       self->file_path_label_->setText(file.getFullPathName(),
                                                                       juce::sendNotification);
                                       // The chooser has asked about replacing the file already.
                                       self->need_to_confirm_overwrite_ = false;
                                     });
}

void WavExportSettingComponent::Exit(int result) {
  if (result == 1 && need_to_confirm_overwrite_ && file_path_label_ != nullptr) {
    const juce::String path = file_path_label_->getText();
    // Text that is not an absolute path becomes an empty File, which does not exist, so it raises
    // no question and the dialog ends at once.
    const juce::File file = juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
    if (file.existsAsFile()) {
      const juce::Component::SafePointer<WavExportSettingComponent> self(this);
      boxes_.AskOkCancel(juce::translate("Confirm Save As"),
                         file.getFileName() + " " + juce::translate("already exists.\nDo you want to replace it?"),
                         this, [self](int answer) {
                           // Any answer but 1 ends the dialog with 0, so declining to replace
                           // closes it rather than returning to the settings.
                           if (self != nullptr) DialogContent::EndEnclosingDialog(*self, answer == 1 ? 1 : 0);
                         });
      return;
    }
  }
  DialogContent::EndEnclosingDialog(*this, result);
}

// ---- Per track ----

WavPerTrackExportSettingComponent::WavPerTrackExportSettingComponent(juce::Range<double> loopRange,
                                                                     const std::vector<juce::String>& trackNames,
                                                                     MessageBoxes& boxes)
    : loop_range_(loopRange), boxes_(boxes) {
  for (const juce::String& name : trackNames) {
    auto button = std::make_unique<juce::ToggleButton>(name);
    // Rechecks the whole list on a click, so OK is enabled while at least one track is on. These
    // toggles have no radio group, so several can be on together.
    button->onClick = [this] {
      ok_button_.setEnabled(std::any_of(track_buttons_.begin(), track_buttons_.end(),
                                        [](const auto& b) { return b->getToggleState(); }));
    };
    addAndMakeVisible(*button);
    track_buttons_.push_back(std::move(button));
  }
  if (track_buttons_.empty()) {
    ok_button_.setEnabled(false);
  } else {
    // Set without notification, so the click handler does not run; OK is already enabled, which
    // fits one track being on.
    track_buttons_.front()->setToggleState(true, juce::dontSendNotification);
  }

  SetUpFormatControls(*this,
                      {bit_depth_box_, sample_rate_box_, channel_box_, bit_depth_label_, sample_rate_label_,
                       channel_label_, between_loop_button_, entire_project_button_},
                      loop_range_);
  browse_button_ = MakeBrowseButton(*this, [this] { ShowChooser(); });
  file_path_label_ = MakePathLabel(*this, Config::GetInstance().GetChooserStartFolder().getFullPathName());

  // Must exist before setSize below, as resized() dereferences it.
  export_timing_data_button_ = std::make_unique<juce::ToggleButton>(juce::translate("Export Timing Data"));
  export_timing_data_button_->setToggleState(Config::GetInstance().GetNeedingToCreateLabFile(),
                                             juce::dontSendNotification);
  addAndMakeVisible(*export_timing_data_button_);

  // Both buttons give fixed results: unlike the mixdown dialog, this one asks no replace question
  // before it ends with 1.
  DialogContent::AddEndButton(*this, ok_button_, "OK", [] { return 1; });
  DialogContent::AddEndButton(*this, cancel_button_, "Cancel", [] { return 0; });
  const int rows = ROW_HEIGHT * static_cast<int>(track_buttons_.size());
  // Ten tracks need 300, below the floor of 310, so the height is 400; twelve need 360 and give
  // 450. The extra 90 covers both margins, the heading row and 30 more under the list.
  setSize(PER_TRACK_WIDTH, std::max(PER_TRACK_MIN_ROWS_HEIGHT, rows) + PER_TRACK_EXTRA_HEIGHT);
}

WavPerTrackExportSettingComponent::~WavPerTrackExportSettingComponent() = default;

namespace {

// The two columns of the per-track dialog: the track list on the left, the settings on the right.
std::pair<juce::Rectangle<int>, juce::Rectangle<int>> Columns(const juce::Component& content) {
  juce::Rectangle<int> area = ContentArea(content);
  // removeFromLeft also shrinks `area`, which thereby becomes the right column and gets the extra
  // pixel of an odd width. At a dialog width of 600 both columns are 285 wide.
  const juce::Rectangle<int> left = area.removeFromLeft(area.getWidth() / 2);
  return {left, area};
}

}  // namespace

void WavPerTrackExportSettingComponent::paint(juce::Graphics& g) {
  auto [left, right] = Columns(*this);
  DrawHeading(g, *this, "Track", TakeRow(left));
  DrawHeading(g, *this, "Location", TakeRow(right));
  // Here 75 covers the path row, the timing toggle and the margin; the next 75 covers the two
  // range toggles and the margin. A row added in resized() needs the same height added here.
  right.removeFromTop(75);
  DrawHeading(g, *this, "Export Range", TakeRow(right));
  right.removeFromTop(75);
  DrawHeading(g, *this, "Format", TakeRow(right));
}

void WavPerTrackExportSettingComponent::resized() {
  auto [left, right] = Columns(*this);
  TakeRow(left);
  for (const auto& button : track_buttons_) button->setBounds(TakeRow(left));

  const int rightWidth = right.getWidth();
  // Trims the margin from both sides without going below zero: 285 becomes 255, while a width of
  // 10 loses 10 on the left and nothing on the right.
  juce::Rectangle<int> area = right.withTrimmedLeft(std::min(MARGIN, rightWidth)).withTrimmedRight(
      std::min(MARGIN, std::max(0, rightWidth - MARGIN)));
  TakeRow(area);
  PlacePathRow(*browse_button_, *file_path_label_, TakeRow(area));
  export_timing_data_button_->setBounds(TakeRow(area));
  area.removeFromTop(MARGIN + ROW_HEIGHT);
  between_loop_button_.setBounds(TakeRow(area));
  entire_project_button_.setBounds(TakeRow(area));
  area.removeFromTop(MARGIN + ROW_HEIGHT);
  PlaceBoxes({bit_depth_box_, sample_rate_box_, channel_box_, bit_depth_label_, sample_rate_label_, channel_label_,
              between_loop_button_, entire_project_button_},
             area, rightWidth);
  PlaceOkAndCancel(ok_button_, cancel_button_, *this);
}

void WavPerTrackExportSettingComponent::ShowChooser() {
  const juce::File start(file_path_label_->getText());
  chooser_.reset();
  const juce::Component::SafePointer<WavPerTrackExportSettingComponent> self(this);
  chooser_ = boxes_.ChooseFolder(juce::translate("Choose an export directory"), start, [self](const juce::File& chosen) {
    if (self == nullptr || chosen.getFullPathName().isEmpty() || self->file_path_label_ == nullptr) return;
    // The chosen folder itself is remembered, where the mixdown dialog remembers the parent of its
    // file.
    Config::GetInstance().SetDefaultChooserDir(chosen.getFullPathName());
    self->file_path_label_->setText(chosen.getFullPathName(), juce::sendNotification);
  });
}
