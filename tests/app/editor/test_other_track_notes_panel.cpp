/*
 * Tests the overlay that shows other tracks' notes in one track's view, and the line at the play
 * position. Overlay tests build entries of notes with a tempo list, hand them to a panel or its
 * shared map along with the panel's own track id, paint into an image and probe pixels. The own
 * entry matters although its notes are not drawn: its tempo turns the seconds of other tracks back
 * into ticks of this view. The view range comes from the status object, which must be set before
 * painting.
 */
#include "app/editor/other_track_notes_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/document/note_track.h"
#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/document/tempo_track.h"
#include "app/editor/look_and_feel_dw.h"
#include "tests/app/editor/painted_image.h"

namespace {

// An "OtherNotes" entry: one note at `clock` for `duration` on note number `note`, timed by one tempo.
juce::ValueTree Entry(double tempo, int clock = 960, int duration = 480, int note = 60) {
  NoteTrack notes;
  // The stored number is 12 below the row's note: the default 60 is stored as 48 and still
  // expected in the row of 60.
  notes.AddEvent(NoteTrack::CreateNote(clock, duration, "a", static_cast<unsigned long>(note - 12), 0, 0, false,
                                       false, false, false),
                 nullptr);
  juce::ValueTree tempoList(TAG_TEMPO);
  tempoList.appendChild(TempoTrack::CreateTempoMark(0, tempo), nullptr);
  juce::ValueTree entry(TAG_OTHER_NOTES);
  // A ValueTree can have only one parent, so the entry takes a copy rather than the track's own
  // tree.
  entry.appendChild(notes.events_.createCopy(), nullptr);
  entry.appendChild(tempoList, nullptr);
  return entry;
}

// 384 x 1000 px over ticks 0 to 3840 (10 per pixel) and every row (10 px; note n's row top 1000 - 10 (n - 15)).
struct Overlay : ::testing::Test {
  Overlay() {
    status.display_end_ = 3840;
    status.vertical_view_lo_ = -0.5;
    status.vertical_view_hi_ = 0.5;
  }
  juce::Image Paint(OtherTrackNotesPanel& panel) {
    // Attached for the painting alone, so that no panel keeps a link to lf once its image is made.
    panel.setLookAndFeel(&lf);
    panel.setSize(384, 1000);
    juce::Image image = PaintedImage(panel);
    panel.setLookAndFeel(nullptr);
    return image;
  }
  // The row's top plus half its height: note 60 gives 1000 - 450 + 5 = 555.
  static int BarMiddle(int note) { return 1000 - 10 * (note - 15) + 5; }

  LookAndFeel_DW lf;
  MainPanelStatus status;
  juce::Uuid self;
};

TEST_F(Overlay, PlacesOtherTracksNotesBySeconds) {
  const juce::Uuid other;
  // With tempo 120 this view runs 1920 ticks a second, against 960 in the other track. Without the
  // conversion the other bar would lie at x 96 to 144, where the last check expects nothing.
  OtherTrackNotesPanel panel(nullptr, status, self, {{self, Entry(120.0)}, {other, Entry(60.0)}});
  const juce::Image image = Paint(panel);
  // Tick 960 at tempo 60 is one second: tick 1920 here (x 192); its end 1440 is tick 2880 (x 288).
  const int y = BarMiddle(60);
  EXPECT_EQ(image.getPixelAt(180, y), juce::Colour());
  EXPECT_NE(image.getPixelAt(200, y), juce::Colour());
  EXPECT_NE(image.getPixelAt(286, y), juce::Colour());
  EXPECT_EQ(image.getPixelAt(290, y), juce::Colour());
  // This track's own note at tick 960 (x 96) is not drawn.
  EXPECT_EQ(image.getPixelAt(110, y), juce::Colour());
}

TEST_F(Overlay, ColoursGoByPlaceAmongAllTrackIds) {
  std::vector<juce::Uuid> ids(7);
  // Default Uuids are random. Sorting them gives ids[k] the same place it has in the std::map,
  // which the expected colours depend on.
  std::sort(ids.begin(), ids.end());
  std::map<juce::Uuid, juce::ValueTree> notes;
  // Numbers 5 apart put each track in a row of its own, and ticks 960 to 1920 cover x 96 to 192,
  // so x 140 is inside each bar.
  for (size_t k = 0; k < ids.size(); ++k) notes[ids[k]] = Entry(120.0, 960, 960, 40 + 5 * static_cast<int>(k));
  // This track is the second id: the others take colours 2, 4, 7, 8, 9 and, wrapping, 2 again.
  OtherTrackNotesPanel panel(nullptr, status, ids[1], notes);
  const juce::Image image = Paint(panel);
  const int expected_ids[] = {2, -1, 4, 7, 8, 9, 2};
  for (size_t k = 0; k < ids.size(); ++k) {
    SCOPED_TRACE(k);
    const juce::Colour pixel = image.getPixelAt(140, BarMiddle(40 + 5 * static_cast<int>(k)));
    if (expected_ids[k] < 0) {
      EXPECT_EQ(pixel, juce::Colour());
    } else {
      EXPECT_EQ(pixel, lf.findColour(expected_ids[k]));
    }
  }
}

TEST_F(Overlay, DrawsNothingZoomedOutAloneOrWithoutThisTrack) {
  const juce::Uuid other;
  const std::map<juce::Uuid, juce::ValueTree> both{{self, Entry(120.0)}, {other, Entry(120.0)}};
  struct Case {
    const char* name;
    std::map<juce::Uuid, juce::ValueTree> notes;
    int display_end;
  };
  // 384 px at 40 ticks each make 15360, the largest extent that still draws; one tick more is just
  // over the limit. Without an own tempo there is nothing to convert seconds with, so other tracks
  // stay hidden too.
  const Case cases[] = {
      {"40 ticks per pixel still draws", both, 15360},
      {"more than 40 ticks per pixel", both, 15361},
      {"alone", {{self, Entry(120.0)}}, 3840},
      {"this track missing", {{other, Entry(120.0)}}, 3840},
      {"this track without tempo", {{self, juce::ValueTree(TAG_OTHER_NOTES)}, {other, Entry(120.0)}}, 3840},
      {"view without extent", both, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    status.display_end_ = c.display_end;
    OtherTrackNotesPanel panel(nullptr, status, self, c.notes);
    const bool drawn = !IsUniform(Paint(panel), juce::Colour());
    // Only the first case has this extent, so the comparison picks out the one case that must
    // draw.
    EXPECT_EQ(drawn, c.display_end == 15360);
  }
}

TEST_F(Overlay, FollowsTheSharedMapAndKeepsItsCopyWithoutOne) {
  AllTrackNotesMap map;
  const juce::Uuid other;
  OtherTrackNotesPanel panel(&map, status, self, {});
  map.listeners_.add(&panel);
  {
    // Writing to notes_ directly sends no notice, so the panel goes on painting its empty copy.
    // The later removal uses a fresh id that matches no entry: it takes nothing away but still
    // notifies.
    const juce::ScopedLock lock(map.map_lock_);
    map.notes_[self] = Entry(120.0);
    map.notes_[other] = Entry(120.0);
  }
  EXPECT_TRUE(IsUniform(Paint(panel), juce::Colour()));
  map.RemoveNotesOfTrack(juce::Uuid());  // any track's notice refreshes the whole copy
  EXPECT_FALSE(IsUniform(Paint(panel), juce::Colour()));
  // The map is declared before the panel and outlives it, so the panel has to leave the listener
  // list first.
  map.listeners_.remove(&panel);

  OtherTrackNotesPanel detached(nullptr, status, self, {{self, Entry(120.0)}, {other, Entry(120.0)}});
  // With a null map there is nothing to copy from; the notes given to the constructor must survive
  // the notice.
  detached.TrackNotesChanged(other);
  EXPECT_FALSE(IsUniform(Paint(detached), juce::Colour()));
}

TEST_F(Overlay, PlayLineStandsAtThePosition) {
  PlayPositionPanel line(status);
  line.setSize(384, 100);
  line.play_position_ = 1920.0;
  juce::Image image = PaintedImage(line);
  // 1920 ticks at 10 per pixel put the line on x 192, so it covers a pixel on either side of that
  // edge.
  EXPECT_GT(image.getPixelAt(191, 50).getAlpha(), 0);
  EXPECT_GT(image.getPixelAt(192, 50).getAlpha(), 0);
  EXPECT_EQ(image.getPixelAt(189, 50), juce::Colour());
  EXPECT_GT(image.getPixelAt(189, 2).getAlpha(), 0) << "the triangle at the top";

  // A position left of the view draws neither line nor triangle, and neither does a default
  // status.
  line.play_position_ = -500.0;
  EXPECT_TRUE(IsUniform(PaintedImage(line), juce::Colour()));
  MainPanelStatus fresh;
  PlayPositionPanel unset(fresh);
  unset.setSize(384, 100);
  EXPECT_TRUE(IsUniform(PaintedImage(unset), juce::Colour()));
}

}  // namespace
