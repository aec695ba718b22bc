/*
 * Checks what an editor view keeps of the host's selection and hidden tracks, whom it tells, and
 * how it follows objects that the document destroys. The test host drives selections, hiding and
 * removals; the bound view stores the result and passes the host's notices to its listeners, while
 * removals change the stored lists without a notice. Further tests cover the way to the host's
 * transport and the editor extension, which finds the view through its processor. Binding comes
 * first, since an instance has a view only once bound in the editor view role.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/ara/ara_editor_extension.h"
#include "standalone/audio/plain_audio_processor.h"
#include "tests/support/dw_ara_test_host.h"

namespace dwtest {
namespace {

using dwara::ARAPlaybackRegion;
using dwara::ARARegionSequence;
using Regions = std::vector<ARAPlaybackRegion*>;
using Tracks = std::vector<ARARegionSequence*>;
using Role = dwara::AudioProcessorARAExtension::Role;

// Records what a view tells it; `during` runs inside each notice.
class ViewNotices : public dwara::ARAEditorView::Listener {
 public:
  // The notice is recorded before `during` runs, so it still counts when the callback removes this
  // listener.
  void onNewSelection(const dwara::ViewSelection& selection) override {
    selections.push_back(selection);
    if (during) during();
  }
  void onHideRegionSequences(const Tracks& sequences) override {
    hidden.push_back(sequences);
    if (during) during();
  }

  std::vector<dwara::ViewSelection> selections;
  std::vector<Tracks> hidden;
  std::function<void()> during;
};

// A processor with nothing of its own.
class BareProcessor : public PlainAudioProcessor {
 public:
  const juce::String getName() const override { return "bare"; }
  void prepareToPlay(double, int) override {}
  void releaseResources() override {}
  void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
};

// The two bases are unrelated, so code holding only a juce::AudioProcessor pointer reaches the ARA
// side by dynamic_cast.
class AraProcessor : public BareProcessor, public dwara::AudioProcessorARAExtension {};

// A host with three tracks 0, 1, 2 holding one region each (at 0, 2 and 4 s, of one recording), and an
// instance bound as an editor view.
struct ThreeTracks {
  ThreeTracks() {
    GeneratedAudioSource& recording = host.AddRecording(1000.0, 1, 10.0);
    for (int i = 0; i < 3; ++i) {
      tracks.push_back(&host.AddTrack());
      // Regions start at 0, 2 and 4 s and last 1 s each, so they never overlap.
      regions.push_back(&host.AddRegion(*tracks.back(), recording, 2.0 * i, 1.0));
    }
    host.Bind(instance, Role::EDITOR_VIEW);
  }

  dwara::ARAEditorView& View() { return *instance.getEditorView(); }

  // Member order matters: `host` is built on `controller`, so the controller must come first.
  // Destruction runs in reverse, so `instance` and its view end while host and controller still
  // exist.
  PlainDocumentController controller;
  AraTestHost host{controller};
  Tracks tracks;
  Regions regions;
  AraProcessor instance;
};

class EditorViewTest : public ::testing::Test, protected ThreeTracks {};

TEST_F(EditorViewTest, KeepsTheHostsOrderAndTellsEachListenerOncePerNotice) {
  ViewNotices first;
  ViewNotices second;
  View().addListener(&first);
  View().addListener(&second);
  View().addListener(&first);  // once is enough

  // The null entry is dropped and the rest keeps the host's order, region 2 before region 0, not
  // the order on the timeline.
  host.Select({regions[2], nullptr, regions[0]}, {tracks[1], tracks[0]});
  const dwara::ViewSelection expected({regions[2], regions[0]}, {tracks[1], tracks[0]});
  EXPECT_EQ(View().getViewSelection(), expected);
  // An equal selection is announced again, which is why `expected` stands twice in the list below.
  host.Select({regions[2], regions[0]}, {tracks[1], tracks[0]});  // the host repeats itself
  host.HideTracks({tracks[2]});
  // Clearing the selection is a notice too, the third, and leaves the hidden tracks as they were.
  host.Select({}, {});

  for (const ViewNotices* notices : {&first, &second}) {
    EXPECT_EQ(notices->selections, (std::vector<dwara::ViewSelection>{expected, expected, {}}));
    EXPECT_EQ(notices->hidden, std::vector<Tracks>{{tracks[2]}});
  }
  EXPECT_TRUE(View().getViewSelection().isEmpty());
  EXPECT_EQ(View().getHiddenRegionSequences(), Tracks{tracks[2]});
}

TEST_F(EditorViewTest, AListenerMayLeaveWhileItIsTold) {
  ViewNotices leaving;
  ViewNotices staying;
  // The listener removes itself from inside the notice, while the view is still telling its
  // listeners. `staying` comes after it in the list and must not be skipped: it gets both
  // selections, the leaving one only the first.
  leaving.during = [&] { View().removeListener(&leaving); };
  View().addListener(&leaving);
  View().addListener(&staying);
  host.Select({regions[0]});
  host.Select({regions[1]});
  EXPECT_EQ(leaving.selections.size(), 1u);
  EXPECT_EQ(staying.selections.size(), 2u);
  EXPECT_FALSE(View().hasListener(&leaving));
}

TEST_F(EditorViewTest, EveryEditorViewOfTheHostHearsTheSelection) {
  AraProcessor renderer;
  host.Bind(renderer, Role::PLAYBACK_RENDERER);
  AraProcessor other;
  host.Bind(other, Role::EDITOR_VIEW);
  // The instance bound only as playback renderer adds no entry; the other two appear in the order
  // they were bound.
  EXPECT_EQ(host.getEditorViews(), (std::vector<dwara::ARAEditorView*>{&View(), other.getEditorView()}));
  host.Select({regions[1]});
  EXPECT_EQ(other.getEditorView()->getViewSelection().getPlaybackRegions(), Regions{regions[1]});
  EXPECT_EQ(View().getViewSelection().getPlaybackRegions(), Regions{regions[1]});
}

TEST(ARAEditorView, ObjectsTheDocumentDestroysLeaveTheSelectionSilently) {
  struct Case {
    const char* name;
    std::function<void(ThreeTracks&)> destroy;
    // What is left, as indices of regions and tracks.
    std::vector<int> regionsLeft;
    std::vector<int> tracksLeft;
    std::vector<int> hiddenLeft;
  };
  // Each case starts with regions 0 and 1 and tracks 0 and 1 selected, and tracks 0 and 2 hidden.
  // Removing track 0 also ends region 0, which leaves region 1, track 1 and hidden track 2.
  // Removing the recording ends the regions but no track, so both track lists stay whole.
  const Case cases[] = {
      {"a region removed", [](ThreeTracks& t) { t.host.RemoveRegion(*t.regions[0]); }, {1}, {0, 1}, {0, 2}},
      {"a track removed with its region", [](ThreeTracks& t) { t.host.RemoveTrack(*t.tracks[0]); }, {1}, {1}, {2}},
      {"the recording removed with every region",
       [](ThreeTracks& t) { t.host.RemoveRecording(*t.regions[0]->getAudioModification()->getAudioSource()); },
       {},
       {0, 1},
       {0, 2}},
      {"the document closed", [](ThreeTracks& t) { t.host.DestroyDocument(); }, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new set for each case, because `destroy` leaves dangling pointers in its region and track
    // lists. Only the indices named as left may be used afterwards.
    ThreeTracks t;
    ViewNotices notices;
    t.View().addListener(&notices);
    t.host.Select({t.regions[0], t.regions[1]}, {t.tracks[0], t.tracks[1]});
    t.host.HideTracks({t.tracks[0], t.tracks[2]});
    c.destroy(t);

    Regions regions;
    for (int i : c.regionsLeft) regions.push_back(t.regions[i]);
    Tracks tracks;
    for (int i : c.tracksLeft) tracks.push_back(t.tracks[i]);
    Tracks hidden;
    for (int i : c.hiddenLeft) hidden.push_back(t.tracks[i]);
    EXPECT_EQ(t.View().getViewSelection(), dwara::ViewSelection(regions, tracks));
    EXPECT_EQ(t.View().getHiddenRegionSequences(), hidden);
    // The one notice of each kind comes from the Select and HideTracks calls above; the
    // destruction added none.
    EXPECT_EQ(notices.selections.size(), 1u);
    EXPECT_EQ(notices.hidden.size(), 1u);

    // What is left is still followed: removing it later drops it too.
    if (!tracks.empty()) {
      // After "a region removed", tracks 0 and 1 are left: track 1 goes here and only track 0 may
      // remain. A closed document leaves no track to try this with.
      t.host.RemoveTrack(*tracks.back());
      tracks.pop_back();
      EXPECT_EQ(t.View().getViewSelection().getRegionSequences(), tracks);
    }
  }
}

TEST_F(EditorViewTest, AViewThatEndsFirstNoLongerHearsTheDocument) {
  {
    // The inner scope ends this processor and its view while the host, the document and the
    // selected objects live on, the reverse of a document that closes first.
    AraProcessor shortLived;
    host.Bind(shortLived, Role::EDITOR_VIEW);
    host.Select({regions[0]}, {tracks[1]});
    host.HideTracks({tracks[2]});
  }
  EXPECT_EQ(host.getEditorViews(), std::vector<dwara::ARAEditorView*>{&View()});
  // These would reach the ended view if it still listened.
  host.RemoveTrack(*tracks[0]);
  host.RemoveTrack(*tracks[1]);
  host.RemoveTrack(*tracks[2]);
  // The fixture's own view received the same selection, region 0 and track 1, and lost both
  // through the removals. That shows the removals really were announced to a living view.
  EXPECT_TRUE(View().getViewSelection().isEmpty());
}

TEST_F(EditorViewTest, TheHostsTransportIsReachedThroughTheView) {
  ASSERT_NE(View().getHostPlaybackController(), nullptr);
  View().getHostPlaybackController()->requestSetPlaybackPosition(2.5);
  // The test host logs requests as text, with the position written to six decimals.
  EXPECT_EQ(host.playback_controller.requests, std::vector<std::string>{"locate 2.500000"});
  host.has_playback_controller = false;
  // The view was already asked once above, so a null here shows that it looks up the controller on
  // each call and keeps no earlier answer.
  EXPECT_EQ(View().getHostPlaybackController(), nullptr);
}

TEST(AudioProcessorEditorARAExtension, FindsTheViewOnlyOfABoundEditorViewAndMarksItsEditorOpen) {
  struct Case {
    const char* name;
    bool araProcessor;
    unsigned roles;  // 0: unbound
    bool hasView;
  };
  const Case cases[] = {
      {"a processor without ARA", false, 0, false},
      {"an unbound processor", true, 0, false},
      {"a renderer only", true, Role::PLAYBACK_RENDERER, false},
      {"an editor view", true, Role::PLAYBACK_RENDERER | Role::EDITOR_VIEW, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the processor so that it is destroyed after it; a bound instance must not
    // outlive its controller.
    FakeDocumentController host;
    std::unique_ptr<juce::AudioProcessor> processor;
    if (c.araProcessor) {
      processor = std::make_unique<AraProcessor>();
    } else {
      processor = std::make_unique<BareProcessor>();
    }
    // Null for the processor without ARA. That case has roles 0, so the dereference in the Bind
    // line is not reached.
    auto* ara = dynamic_cast<dwara::AudioProcessorARAExtension*>(processor.get());
    if (c.roles != 0) host.Bind(*ara, c.roles);
    EXPECT_EQ(ara != nullptr, c.araProcessor);
    {
      // The inner scope limits the editor's life: the view counts as open while the extension
      // exists and as closed once its destructor has run.
      dwara::AudioProcessorEditorARAExtension editor(processor.get());
      EXPECT_EQ(editor.isARAEditorView(), c.hasView);
      if (c.hasView) {
        ASSERT_EQ(editor.getARAEditorView(), ara->getEditorView());
        EXPECT_TRUE(editor.getARAEditorView()->isEditorOpen());
      }
    }
    if (c.hasView) {
      EXPECT_FALSE(ara->getEditorView()->isEditorOpen());
    }
  }
  // A null processor is allowed and simply yields no view.
  dwara::AudioProcessorEditorARAExtension none(nullptr);
  EXPECT_EQ(none.getARAEditorView(), nullptr);
}

}  // namespace
}  // namespace dwtest
