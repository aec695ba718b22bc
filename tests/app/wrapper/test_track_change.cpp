/*
 * Checks that a TrackChange tells its listener the begin when it is built and the end when it
 * leaves scope, so the end also comes when an exception unwinds the edit in between.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "app/wrapper/track_change.h"
#include "tests/app/wrapper/song_edit_rig.h"

namespace dwtest {
namespace {

// A track that hears only changes and mark changes, as most tracks would: edits reach it as changes.
class ChangeLog : public TrackChangeListener {
 public:
  void BeginChange() override { heard.push_back("begin"); }
  void EndChange() override { heard.push_back("end"); }
  void BeginMarkChange() override { heard.push_back("begin marks"); }
  void EndMarkChange() override { heard.push_back("end marks"); }
  std::vector<std::string> heard;
};

TEST(TrackChange, TellsTheTrackTheBeginAndEndOfItsKindAndAnEditAsAChangeByDefault) {
  struct Case {
    const char* name;
    TrackChange::Kind kind;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"change", TrackChange::CHANGE, {"begin", "inside", "end"}},
      {"edit", TrackChange::EDIT, {"begin", "inside", "end"}},
      {"marks", TrackChange::MARKS, {"begin marks", "inside", "end marks"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangeLog track;
    {
      // The braces around this line end the change before the list is compared, so "inside" must
      // stand between begin and end.
      const TrackChange change(&track, c.kind);
      track.heard.push_back("inside");
    }
    EXPECT_EQ(track.heard, c.heard);
  }
  // Without a track nothing is told, and nothing fails.
  { const TrackChange change(nullptr, TrackChange::EDIT); }
}

using TrackChanges = SongEditTest;

TEST_F(TrackChanges, AnEditThatThrowsStillEndsItsChange) {
  Sing({Note(3840, 960, "la")});
  // Drops the hooks heard while the song was set up, so the comparison below sees those of the
  // throwing edit alone.
  hooks_.clear();
  // The exception has to reach the caller. It passes through the open change on its way, and
  // "after" is heard because unwinding destroys that change.
  EXPECT_THROW(wrapper_.EditNoteTrack("Add Note", "Failed to add note",
                                      [](NoteTrack&, juce::UndoManager*) -> bool { throw std::runtime_error("full"); }),
               std::runtime_error);
  EXPECT_EQ(hooks_, (std::vector<std::string>{"before", "after"})) << "the track is not left held back";
}

}  // namespace
}  // namespace dwtest
