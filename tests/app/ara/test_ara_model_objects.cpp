/*
 * Checks the document's musical contexts and the roles an instance takes on when bound. A
 * recording listener hangs on the document and joins each context as it is announced, so one list
 * of strings shows the order of notices from both levels. The fake host creates, changes and
 * removes the objects, and the tests compare that list, the context order and the role queries
 * with fixed expectations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/dw_fake_ara.h"

namespace dwtest {
namespace {

// Records the notices of a document and of every context it listens to, as "<notice> <context index>".
class Notices : public dwara::ARADocumentListener, public dwara::ARAMusicalContextListener {
 public:
  explicit Notices(dwara::ARADocument& document) : document_(document) {}

  void didAddMusicalContextToDocument(dwara::ARADocument*, dwara::ARAMusicalContext* context) override {
    // Joining here, at the first notice of a context, is what lets the later update and destroy
    // notices arrive.
    context->addListener(this);
    seen.push_back("added " + Index(context));
  }
  void willRemoveMusicalContextFromDocument(dwara::ARADocument*, dwara::ARAMusicalContext* context) override {
    seen.push_back("removing " + Index(context));
  }
  void willDestroyDocument(dwara::ARADocument*) override { seen.push_back("document"); }
  void doUpdateMusicalContextContent(dwara::ARAMusicalContext* context, dwara::ARAContentUpdateScopes) override {
    seen.push_back("updated " + Index(context));
  }
  void willDestroyMusicalContext(dwara::ARAMusicalContext* context) override {
    seen.push_back("destroying " + Index(context));
  }

  std::vector<std::string> seen;

 private:
  // The index is looked up when the notice arrives, not remembered. It therefore shifts as earlier
  // contexts go, and "gone" proves that the document had already dropped the context from its
  // list.
  std::string Index(dwara::ARAMusicalContext* context) const {
    const auto& order = document_.getMusicalContexts();
    for (size_t i = 0; i < order.size(); ++i) {
      if (order[i] == context) return std::to_string(i);
    }
    return "gone";
  }
  dwara::ARADocument& document_;
};

TEST(ARADocument, AnnouncesContextsInTheHostsOrderAndTheirEnd) {
  FakeDocumentController host;
  Notices notices(host.MakeDocument());
  host.getDocument()->addListener(&notices);
  FakeMusicalContext& first = host.AddContext();
  FakeMusicalContext& second = host.AddContext({{0.0, 0.0}, {2.0, 4.0}, {3.0, 5.5}});
  EXPECT_EQ(host.getDocument()->getMusicalContexts(), (std::vector<dwara::ARAMusicalContext*>{&first, &second}));
  EXPECT_EQ(second.readTempoEntries().size(), 3u);
  second.notifyContentChanged(dwara::ARAContentUpdateScopes::everythingIsAffected());
  // Ends `first`; the reference must not be used from here on.
  host.RemoveContext(first);
  EXPECT_EQ(host.getDocument()->getMusicalContexts(), std::vector<dwara::ARAMusicalContext*>{&second});
  host.DestroyDocument();
  // Removing a context gives "removing 0" while it is still listed, then "destroying gone" once it
  // is not. Closing the document announces only its own end and then the destruction of `second`,
  // with no "removing" in between; that context is off the list by then too.
  EXPECT_EQ(notices.seen, (std::vector<std::string>{"added 0", "added 1", "updated 1", "removing 0", "destroying gone",
                                                    "document", "destroying gone"}));
}

TEST(ARADocument, ContentThatIsNotAvailableReadsAsNoEntries) {
  FakeDocumentController host;
  FakeMusicalContext& context = host.AddContext();
  context.available = false;
  EXPECT_FALSE(context.isTempoEntriesContentAvailable());
  // Reading without asking for availability first is allowed and gives an empty list.
  EXPECT_TRUE(context.readTempoEntries().empty());
}

TEST(AudioProcessorARAExtension, RolesFollowTheBinding) {
  struct Case {
    const char* name;
    unsigned roles;
    bool playbackOnly;
    bool editorView;
  };
  using Role = dwara::AudioProcessorARAExtension::Role;
  // "Playback renderer only" means exactly that role: adding the editor renderer role makes it
  // false, and so does the editor view role alone.
  const Case cases[] = {{"playback renderer", Role::PLAYBACK_RENDERER, true, false},
                        {"playback and editor renderer", Role::PLAYBACK_RENDERER | Role::EDITOR_RENDERER, false, false},
                        {"editor view", Role::EDITOR_VIEW, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDocumentController host;
    dwara::AudioProcessorARAExtension instance;
    // Both are false before binding, so "renderer only" cannot be used to tell that an instance is
    // unbound.
    EXPECT_FALSE(instance.isBoundToARA());
    EXPECT_FALSE(instance.isPlaybackRendererOnly());
    host.Bind(instance, c.roles);
    EXPECT_TRUE(instance.isBoundToARA());
    EXPECT_EQ(instance.getDocumentController(), &host);
    EXPECT_EQ(instance.isPlaybackRendererOnly(), c.playbackOnly);
    EXPECT_EQ(instance.isEditorView(), c.editorView);
    if (c.editorView) {
      // The way to the transport runs from the view through its document controller to the host.
      // The requests are logged in call order, the position with six decimals.
      dwara::ARAHostPlaybackController* transport =
          instance.getEditorView()->getDocumentController().getHostPlaybackController();
      ASSERT_NE(transport, nullptr);
      transport->requestSetPlaybackPosition(1.5);
      transport->requestStartPlayback();
      EXPECT_EQ(host.playback_controller.requests, (std::vector<std::string>{"locate 1.500000", "start"}));
    }
  }
}

}  // namespace
}  // namespace dwtest
