// The instrument as a released plug-in meets a call that must run on the message thread made on another one: the
// call is refused with a breadcrumb and returns, for an exception inside a host is a crash.

#include <stdexcept>
#include <thread>

#include "app/services/message_thread_check.h"
#include "tests/plugin/processor/plugin_processor_rig.h"

namespace dwtest {
namespace {

TEST_F(PluginProcessorTest, AWrongThreadCallIsRefusedWithABreadcrumbAndNeverThrows) {
#ifndef NDEBUG
  GTEST_SKIP() << "a debug build fails loudly";
#endif
  MakeSinging();
  processor_->PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
  std::thread host([&] {
    EXPECT_NO_THROW(processor_->DeliverPublishedCommands());
    EXPECT_NO_THROW(processor_->changeListenerCallback(&singer_->GetUndoManager()));
  });
  host.join();
  EXPECT_TRUE(commands_.received.empty()) << "nothing is delivered on the wrong thread";
  EXPECT_EQ(Crumbs("SingerTrackRuntime::UnlockFreezeAfterEdit must run on the message thread"), 1u);

  processor_->DeliverPublishedCommands();
  EXPECT_EQ(commands_.received, std::vector<int>{ProcessorCommandIDs::UPDATE_POSITION})
      << "the refused call left the queue for the message thread";
}

}  // namespace
}  // namespace dwtest
