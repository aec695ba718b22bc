/*
 * Builds one header per track, stacks the headers by row height and scroll offset, and turns a
 * drag over them into a move of the selected tracks. TrackListArea owns the button and the
 * content; its setters store a new height or offset in the content, refresh the headers, then lay
 * them out. Building and placing are separate steps: a new header is neither a child nor visible
 * until LayOutHeaders runs. During a drag drop_index_ holds the target boundary; it is -1 at all
 * other times.
 */
#include "standalone/arrangement/track_list_area.h"

#include <algorithm>

#include "app/editor/widget_icons.h"
#include "app/lanes/svg_data.h"

namespace {

// A colour of the application's look and feel; black where the look and feel has none.
juce::Colour ThemeColourOrBlack(juce::LookAndFeel& lf, int id) {
  // Asking first matters because JUCE's findColour asserts in debug builds on an id that was never
  // set.
  return lf.isColourSpecified(id) ? lf.findColour(id) : juce::Colours::black;
}

}  // namespace

TrackListArea::TrackListContent::TrackListContent(ITrackControl& control, VoiceCatalogue& catalogue,
                                                  SpeakerDataDownloadManager& manager, MessageBoxes& boxes)
    : track_control_(control), voice_catalogue_(catalogue), download_manager_(manager), message_boxes_(boxes) {
  InitializeTrackInfoPanel(false);
}

TrackListArea::TrackListContent::~TrackListContent() { ClearHeaders(); }

// Also runs on headers that were never laid out; removing a component that is not a child does
// nothing.
void TrackListArea::TrackListContent::ClearHeaders() {
  for (const std::unique_ptr<TrackInfoPanel>& header : track_info_panels_) {
    header->removeMouseListener(this);
    removeChildComponent(header.get());
  }
  track_info_panels_.clear();
}

// An update keeps the existing headers, so it does not pick up a changed number of tracks; that
// takes a rebuild followed by LayOutHeaders.
void TrackListArea::TrackListContent::InitializeTrackInfoPanel(bool updateOnly) {
  if (updateOnly) {
    for (const std::unique_ptr<TrackInfoPanel>& header : track_info_panels_) header->UpdateTrackInfo();
    return;
  }
  ClearHeaders();
  for (int i = 0; i < track_control_.GetNumTracks(); ++i) {
    track_info_panels_.push_back(std::make_unique<TrackInfoPanel>(i, track_control_, voice_catalogue_.speakers,
                                                                  download_manager_, message_boxes_));
    // With true, events of the header's nested children arrive here too, which lets a drag begin
    // on the name label.
    track_info_panels_.back()->addMouseListener(this, true);
  }
}

void TrackListArea::TrackListContent::LayOutHeaders() {
  const int height = static_cast<int>(header_height_);
  // With height 50 and offset 70 the rows start at -70, -20 and 30.
  int y = -static_cast<int>(offset_);
  for (const std::unique_ptr<TrackInfoPanel>& header : track_info_panels_) {
    addAndMakeVisible(*header);
    header->setBounds(0, y, getWidth(), height);
    y += height;
  }
}

void TrackListArea::TrackListContent::resized() { LayOutHeaders(); }

bool TrackListArea::TrackListContent::IsHeaderOrItsName(const juce::Component* component) const {
  return std::any_of(track_info_panels_.begin(), track_info_panels_.end(),
                     [component](const std::unique_ptr<TrackInfoPanel>& header) {
                       return component == header.get() || component == &header->GetNameLabel();
                     });
}

void TrackListArea::TrackListContent::mouseDrag(const juce::MouseEvent& event) {
  if (event.mods.isPopupMenu() || !event.mouseWasDraggedSinceMouseDown()) return;
  if (!IsHeaderOrItsName(event.originalComponent)) return;
  const int height = static_cast<int>(header_height_);
  if (height <= 0) return;
  // The event may come from a header or its label, so its position is first converted to this
  // component's coordinates.
  const int y = event.getEventRelativeTo(this).getPosition().y;
  // The nearest boundary between rows.
  const int index = (static_cast<int>(offset_) + y + height / 2) / height;
  drop_index_ = std::clamp(index, 0, track_control_.GetNumTracks());
  repaint();
}

void TrackListArea::TrackListContent::mouseUp(const juce::MouseEvent& event) {
  // Only a right-click on the empty area qualifies; one on a header arrives here as well but has
  // another originalComponent.
  if (event.mods.isPopupMenu() && event.originalComponent == this) {
    ShowAddTrackMenu(track_control_, message_boxes_);
    return;
  }
  if (drop_index_ < 0) return;
  const int index = drop_index_;
  // Cleared before the move, so the marker state is already reset when the engine reorders tracks.
  drop_index_ = -1;
  repaint();
  track_control_.MoveSelectedTracks(index);
}

void TrackListArea::TrackListContent::paint(juce::Graphics& g) {
  juce::LookAndFeel& lf = getLookAndFeel();
  g.fillAll(ThemeColourOrBlack(lf, 16));
  g.setColour(lf.findColour(21));
  g.drawRect(getLocalBounds(), 1);
}

// Drawn over the children because the headers would otherwise cover the marker, a 3-pixel bar
// centred on the boundary.
void TrackListArea::TrackListContent::paintOverChildren(juce::Graphics& g) {
  if (drop_index_ < 0) return;
  g.setColour(findColour(juce::CaretComponent::caretColourId));
  g.fillRect(0, static_cast<int>(drop_index_ * header_height_ - offset_) - 1, getWidth(), 3);
}

TrackListArea::TrackListArea(ITrackControl& control, VoiceCatalogue& catalogue, SpeakerDataDownloadManager& manager,
                             MessageBoxes& boxes)
    : track_control_(control), message_boxes_(boxes) {
  add_button_ = std::make_unique<juce::DrawableButton>("plus button", juce::DrawableButton::ImageOnButtonBackground);
  // setImages copies the drawable, so the local one may be destroyed afterwards.
  if (const std::unique_ptr<juce::Drawable> plus = SvgData::CreateDrawable(WidgetIcons::ZOOM_IN_SVG))
    add_button_->setImages(plus.get());
  add_button_->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                                 juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
  add_button_->addListener(this);
  addAndMakeVisible(*add_button_);
  content_ = std::make_unique<TrackListContent>(control, catalogue, manager, boxes);
  addAndMakeVisible(*content_);
}

TrackListArea::~TrackListArea() { add_button_->removeListener(this); }

juce::PopupMenu TrackListArea::BuildAddTrackMenu() {
  juce::PopupMenu menu;
  menu.addItem(1, TRANS("Add Song Track"));
  menu.addItem(2, TRANS("Add Audio Track"));
  return menu;
}

// Any other id, such as the 0 JUCE reports for a dismissed menu, adds nothing.
void TrackListArea::PerformAddTrackMenuItem(ITrackControl& control, int id) {
  if (id == 1) control.AddTrack(ITrackControl::SINGER, -1, {});
  if (id == 2) control.AddTrack(ITrackControl::AUDIO, -1, {});
}

void TrackListArea::ShowAddTrackMenu(ITrackControl& control, MessageBoxes& boxes) {
  // The callback holds only a reference to the control, which must therefore outlive the open
  // menu; the list itself need not.
  boxes.ShowMenu(BuildAddTrackMenu(), [&control](int id) { PerformAddTrackMenuItem(control, id); });
}

void TrackListArea::SetTrackInfoPanelHeight(double height) {
  if (content_ == nullptr) return;
  content_->SetHeaderHeight(height);
  content_->InitializeTrackInfoPanel(true);
  content_->LayOutHeaders();
}

void TrackListArea::SetTrackInfoPanelOffset(double offset) {
  if (content_ == nullptr) return;
  content_->SetOffset(offset);
  content_->InitializeTrackInfoPanel(true);
  content_->LayOutHeaders();
}

void TrackListArea::paint(juce::Graphics& g) {
  juce::LookAndFeel& lf = getLookAndFeel();
  g.fillAll(ThemeColourOrBlack(lf, 15));
  g.setColour(lf.findColour(21));
  g.drawRect(getLocalBounds(), 1);
}

void TrackListArea::resized() {
  const int w = getWidth();
  const int h = getHeight();
  // At 200 x 400 the button is 20 x 20 at (175, 5), and the content starts at y 30 with height 370
  // - 12 = 358. The min and max calls keep sizes from going negative in a tiny window.
  const int inner = std::max(w - 10, 0);
  const int side = std::min(inner, 20);
  add_button_->setBounds(inner - side + 5, 5, side, std::max(std::min(h, 30) - 10, 0));
  const int t = std::min(h, 30);
  content_->setBounds(0, t, w, (h - t) - std::min(h - t, 12));
}

void TrackListArea::buttonClicked(juce::Button* button) {
  if (button != add_button_.get()) return;
  ShowAddTrackMenu(track_control_, message_boxes_);
}
