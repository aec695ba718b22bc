/*
 * Checks that a project tree holds two tracks and the arrangement's view, and that loading it into
 * a changed controller restores the track name and an equivalent track tree with nothing to undo.
 */
#include <gtest/gtest.h>

#include "app/document/host_tags.h"
#include "app/document/singer_tags.h"
#include "standalone/arrangement/track_panel.h"
#include "tests/standalone/shell/main_component_rig.h"

namespace dwtest {
namespace {

using MainComponentProjectTest = MainComponentTest;

TEST_F(MainComponentProjectTest, TheProjectTreeLoadsBackIntoTheSameTracks) {
  Controller().SetMessageBoxes(boxes_);
  Controller().SetTrackName(1, "Drums");
  const juce::ValueTree tree = main_->CreateProjectInformation();
  EXPECT_EQ(tree[ATTRIBUTE_VERSION_OF_APP_FILE_SAVED].toString(), "1.12.2.1");
  ASSERT_EQ(tree.getNumChildren(), 3);
  EXPECT_EQ(tree.getChildWithName(TAG_TRACKS).getNumChildren(), 2);
  const juce::ValueTree view = tree.getChildWithName(TAG_GUI_STATUS);
  EXPECT_TRUE(view.isEquivalentTo(main_->GetTrackPanel()->CreateStateInformation())) << "the arrangement's zoom";
  EXPECT_TRUE(view[ATTRIBUTE_GRID_MODE].isInt());

  // The reset and the extra audio track move the controller away from the saved state, so loading
  // has to replace the tracks and not add to them.
  Controller().ResetAudioState();
  ASSERT_TRUE(Controller().AddTrack(ITrackControl::AUDIO, -1, {}));
  // Starts empty to tell a callback that was not called from one that reported false.
  std::optional<bool> loaded;
  main_->LoadStateInformation(tree, "/projects/song.dwsln", [&loaded](bool ok) { loaded = ok; });
  EXPECT_EQ(loaded, std::optional<bool>(true));
  ASSERT_EQ(Controller().GetNumTracks(), 2);
  ITrackControl::TrackInfo info;
  ASSERT_TRUE(Controller().GetTrackInfo(1, info));
  EXPECT_EQ(info.name, "Drums");
  EXPECT_FALSE(Controller().GetUndoManager().canUndo());
  EXPECT_TRUE(main_->CreateProjectInformation().getChildWithName(TAG_TRACKS).isEquivalentTo(
      tree.getChildWithName(TAG_TRACKS)));
}

}  // namespace
}  // namespace dwtest
