// The bulk panel's clipboard commands over a sung song of the fake engine: what reaches the clipboard and the
// wrapper, and what a paste or select-all makes of the range.

#include <gtest/gtest.h>

#include "app/editor_foundation/clipboard.h"
#include "app/editor_foundation/collective_selection_panel.h"
#include "tests/app/wrapper/song_edit_rig.h"

namespace dwtest {
namespace {

// Drives the panel directly, without mouse or keys, over the song that the base fixture sings.
// Tests choose the range through status_ and read results from the clipboard, the song and the
// range itself.
class BulkEdits : public SongEditTest {
 protected:
  void SetUp() override {
    // This override replaces the base version, so the base set-up has to be called here, before
    // the wrapper is adjusted.
    SongEditTest::SetUp();
    wrapper_.voice_language_id_ = SingerConstants::ENGLISH;
    control_.edit_tool_ = 1;
  }

  // Hands the source id back through the parameter and drops the curves.
  juce::ValueTree ClipOf(int& source) const {
    juce::ValueTree clip;
    std::map<int, std::vector<double>> curves;
    clipboard_.Get(source, clip, curves);
    return clip;
  }

  // The panel's constructor receives control_ and status_, so they must be declared before it:
  // members are built in this order and destroyed in reverse.
  ControlPanelStatus control_;
  MainPanelStatus status_;
  CollectiveSelectionPanel panel_{wrapper_, wrapper_.GetScore(), control_, status_, true};
  Clipboard clipboard_;
};

TEST_F(BulkEdits, CopyFillsTheClipboardOnlyWhenTheRangeHeldSomething) {
  Sing({Note(3840, 960, "a"), Note(5760, 960, "b")});
  const juce::ValueTree earlier = juce::ValueTree("Earlier");
  // A recognisable clip that a copy of nothing must leave in place, source id included.
  clipboard_.Set(3, earlier, {});

  // Both ranges have no length. The first lies inside the sung note at 3840, so touching a note is
  // not enough to copy it.
  for (const juce::Range<int> nothing : {juce::Range<int>(4000, 4000), juce::Range<int>(-1, -1)}) {
    status_.SetCollectiveSelectedRangeX(nothing);
    panel_.CopyData(clipboard_);
    int source = -1;
    EXPECT_TRUE(ClipOf(source).hasType("Earlier"));
    EXPECT_EQ(source, 3);
  }

  // Covers exactly the first note; the second starts at 5760, outside the range.
  status_.SetCollectiveSelectedRangeX({3840, 4800});
  panel_.CopyData(clipboard_);
  int source = -1;
  const juce::ValueTree clip = ClipOf(source);
  EXPECT_EQ(source, CollectiveSelectionPanel::CLIP_SOURCE_ID);
  EXPECT_TRUE(clip.hasType(TAG_CLIPBOARD_VALUE));
  ASSERT_TRUE(clip.getChildWithName(TAG_NOTE).isValid());
  // The copied note keeps its clock in the song and is not made relative to the range.
  EXPECT_EQ(static_cast<int>(clip.getChildWithName(TAG_NOTE)[ATTRIBUTE_CLOCK]), 3840);
  EXPECT_EQ(NoteSpans(), (std::vector<std::pair<int, int>>{{3840, 960}, {5760, 960}}));
}

TEST_F(BulkEdits, CutAndDeleteEmptyTheRangeAsOneStepAndKeepIt) {
  Sing({Note(3840, 960, "a"), Note(5760, 960, "b")});
  const SongPicture sung = SongPicture::Of(wrapper_);
  status_.SetCollectiveSelectedRangeX({3840, 4800});

  panel_.CutData(clipboard_);
  EXPECT_TRUE(clipboard_.IsClipped(CollectiveSelectionPanel::CLIP_SOURCE_ID));
  EXPECT_EQ(NoteSpans(), (std::vector<std::pair<int, int>>{{5760, 960}}));
  EXPECT_EQ(status_.collective_selected_range_, juce::Range<int>(3840, 4800));
  // A single undo has to bring back everything the cut changed. It also restores both notes for
  // the delete below, which uses the same range.
  ASSERT_TRUE(undo_.undo());
  EXPECT_EQ(SongPicture::Of(wrapper_), sung);

  panel_.DeleteData();
  EXPECT_EQ(NoteSpans(), (std::vector<std::pair<int, int>>{{5760, 960}}));
  EXPECT_EQ(status_.collective_selected_range_, juce::Range<int>(3840, 4800));
}

TEST_F(BulkEdits, PasteLandsTheClipAtThePlayPositionOnTheFortyTickGrid) {
  Sing({Note(9600, 960, "z")});
  juce::ValueTree governing(TAG_SCORE);
  // The clip's origin is this clock, so the note at 1030 lies 30 ticks into it.
  governing.setProperty(ATTRIBUTE_CLOCK, 1000, nullptr).setProperty(ATTRIBUTE_DURATION, 1000, nullptr);
  juce::ValueTree clip(TAG_CLIPBOARD_VALUE);
  clip.appendChild(governing, nullptr);
  clip.appendChild(Note(1030, 480, "ab"), nullptr);
  juce::ValueTree marksOnly(TAG_CLIPBOARD_VALUE);
  // The first element already belongs to clip, and a ValueTree can have only one parent, hence the
  // copy.
  marksOnly.appendChild(governing.createCopy(), nullptr);

  struct Case {
    const char* name;
    int source;
    juce::ValueTree clip;
    std::vector<std::pair<int, int>> notes;
  };
  const Case cases[] = {
      {"another lane's clip", 5, clip, {{9600, 960}}},
      {"a clip without children", CollectiveSelectionPanel::CLIP_SOURCE_ID, juce::ValueTree(TAG_CLIPBOARD_VALUE),
       {{9600, 960}}},
      {"a clip without notes", CollectiveSelectionPanel::CLIP_SOURCE_ID, marksOnly, {{9600, 960}}},
      // 3.0 s at 120 bpm is tick 5760; 5760 + 30 rounds to 5800 on the grid.
      {"a bulk clip", CollectiveSelectionPanel::CLIP_SOURCE_ID, clip, {{5800, 480}, {9600, 960}}},
  };
  status_.SetCollectiveSelectedRangeX({100, 200});
  // The cases share one song. The first three must leave it alone, and the one that adds a note
  // comes last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clipboard_.Set(c.source, c.clip, {});
    panel_.PasteData(clipboard_, 3.0);
    EXPECT_EQ(NoteSpans(), c.notes);
  }
  EXPECT_EQ(status_.collective_selected_range_, juce::Range<int>(100, 200));
}

TEST_F(BulkEdits, SelectAllReachesTheSongEndOrNothingWhenItIsUnknown) {
  Sing({Note(3840, 960, "a")});
  // 2.0 s at 120 bpm is tick 3840. The note ends at 4800, so the result shows that the stored end
  // time is used, not the last note.
  wrapper_.end_time_ = 2.0;
  wrapper_.is_end_time_valid_ = true;
  panel_.SelectAllData();
  EXPECT_EQ(status_.collective_selected_range_, juce::Range<int>(0, 3840));

  wrapper_.is_end_time_valid_ = false;
  // With the stored end invalid and this call refused, the end stays unknown. The earlier
  // selection up to 3840 must then give way to an empty range.
  RefuseNextCall("GetParameters");
  panel_.SelectAllData();
  EXPECT_EQ(status_.collective_selected_range_, juce::Range<int>(0, 0));
}

}  // namespace
}  // namespace dwtest
