/*
 * Draws the notes of other tracks as thin bars, and the play position as a line with a triangle.
 * Both panels derive their horizontal scale from the shared MainPanelStatus on each paint and draw
 * nothing when no axis can be made. OtherTrackNotesPanel paints from its own copy of the notes
 * map, which TrackNotesChanged replaces before asking for a repaint. Its note times go through
 * seconds, from the other track's tempo data to this track's, before they become x positions.
 */
#include "app/editor/other_track_notes_panel.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/document/singer_tags.h"
#include "app/editor/piano_roll_geometry.h"
#include "app/document/common_utilities.h"

namespace {

// Pixels per tick at which other tracks' notes are still drawn.
constexpr double kMaxTicksPerPixel = 40.0;
constexpr float kBarHeight = 5.0f;

}  // namespace

// The status is held by reference and the notes map by plain pointer, so both must outlive the
// panel.
OtherTrackNotesPanel::OtherTrackNotesPanel(AllTrackNotesMap* notesMap, const MainPanelStatus& status,
                                           juce::Uuid trackId, std::map<juce::Uuid, juce::ValueTree> notes)
    : notes_map_(notesMap), status_(status), track_id_(trackId), notes_(std::move(notes)) {}

void OtherTrackNotesPanel::TrackNotesChanged(juce::Uuid) {
  if (notes_map_ != nullptr) notes_ = notes_map_->GetNotesMap();
  repaint();
}

void OtherTrackNotesPanel::paint(juce::Graphics& g) {
  const auto rows = PianoRollRows::Make(getHeight(), status_);
  const auto axis = PianoRollTimeAxis::Make(getWidth(), status_);
  // Nothing is drawn when zoomed out past 40 ticks per pixel: 50000 ticks across 1000 pixels is
  // 50, so the bars are skipped.
  if (!rows || !axis || axis->TicksPerPixel() > kMaxTicksPerPixel || notes_.empty()) return;
  const auto own = notes_.find(track_id_);
  if (own == notes_.end()) return;
  const juce::ValueTree ownTempo = own->second.getChildWithName(TAG_TEMPO);
  // The bars are placed on this track's time line, so without its own tempo data there is nothing
  // to convert to.
  if (!ownTempo.isValid()) return;

  const juce::LookAndFeel& lf = getLookAndFeel();
  const juce::Colour outline = lf.findColour(21);
  const float rowHeight = static_cast<float>(rows->RowHeight());
  // The tick on this track's time line at which a tick of another track sounds.
  const auto toOwnTick = [&ownTempo](int tick, const juce::ValueTree& tempo) {
    // For example, beat 4 at a steady 120 BPM falls at 2 seconds, which is beat 2 on an own track
    // at 60 BPM.
    return CommonUtilities::SecondsToTicks(CommonUtilities::TicksToSeconds(tick, tempo), ownTempo);
  };

  size_t k = 0;
  for (const auto& [uuid, tree] : notes_) {
    // Counted before the skips below, so a track's colour depends on its place in the whole map
    // and not on which tracks are drawn. With six colour ids, places 0 and 6 share id 2.
    const size_t index = k++;
    if (uuid == track_id_) continue;
    const juce::ValueTree score = tree.getChildWithName(TAG_SCORE);
    const juce::ValueTree tempo = tree.getChildWithName(TAG_TEMPO);
    if (!score.isValid() || !tempo.isValid()) continue;
    const juce::Colour colour = lf.findColour(notes_color_id_list[index % std::size(notes_color_id_list)]);
    for (const juce::ValueTree& note : score) {
      const int clock = note.getProperty(ATTRIBUTE_CLOCK, 0);
      const int duration = note.getProperty(ATTRIBUTE_DURATION, 0);
      const int number = NoteNumberOf(note.getProperty(ATTRIBUTE_PITCH_STEP, 0),
                                      note.getProperty(ATTRIBUTE_PITCH_OCTAVE, 0));
      const int start = toOwnTick(clock, tempo);
      // The end is converted by itself, not as start plus duration, since the tempo may change
      // under the note. The sum is formed in long long and clamped because clock plus duration
      // could overflow an int.
      const int end = toOwnTick(static_cast<int>(std::clamp<long long>(static_cast<long long>(clock) + duration,
                                                                       INT_MIN, INT_MAX)),
                                tempo);
      const float x1 = static_cast<float>(axis->X(start));
      const float x2 = static_cast<float>(axis->X(end));
      const float top = static_cast<float>(rows->RowTop(number));
      const float w = std::abs(x2 - x1);
      const float h = rowHeight;
      // Centres the bar in its row: a row of 20 pixels puts it 7.5 below the row's top. Taking the
      // smaller x, with the absolute width, copes with an end that lies left of the start.
      const juce::Point<float> origin(std::min(x1, x2), top + (h - kBarHeight) / 2.0f);
      g.setColour(outline);
      g.fillRect(origin.x, origin.y, w, kBarHeight);
      g.setColour(colour);
      // The fill is inset by half a pixel on each side so the outline colour shows around it. A
      // bar narrower than one pixel gets a fill of zero width and appears in the outline colour
      // alone.
      g.fillRect(origin.x + 0.5f, origin.y + 0.5f, std::max(w - 1.0f, 0.0f), kBarHeight - 1.0f);
    }
  }
}

void PlayPositionPanel::paint(juce::Graphics& g) {
  const auto axis = PianoRollTimeAxis::Make(getWidth(), status_);
  if (!axis || getHeight() <= 0) return;
  const float x = static_cast<float>(axis->X(play_position_));
  g.setColour(juce::Colours::white);
  // The line is one pixel wide and centred on the position: x = 100 covers 99.5 to 100.5.
  g.fillRect(x - 0.5f, 2.0f, 1.0f, static_cast<float>(getHeight()) - 2.0f);
  juce::Path triangle;
  // Points downwards, nine pixels wide at the top with its tip on the line.
  triangle.addTriangle(x - 4.5f, 1.0f, x + 4.5f, 1.0f, x, 7.0f);
  g.fillPath(triangle);
}
