/*
 * Checks how a document controller saves to and restores from the host's archive, which editor
 * renderers it lists, and when progress reaches the host. A small controller overrides the store
 * and restore hooks; the archive calls hand each hook a stream over the host's writer or reader,
 * and the hook's result decides whether the call succeeds. The test archives can refuse an access
 * at a chosen byte or claim a false size, so results are compared with exact byte counts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "app/ara/ara_document_controller.h"
#include "tests/support/dw_ara_archive.h"

namespace dwtest {
namespace {

// Stores the bytes 0 … 9 one write each; restores by reading as much as the archive holds.
class CountingController : public dwara::ARADocumentControllerSpecialisation {
 public:
  bool doStoreObjectsToStream(dwara::ARAOutputStream& output, const dwara::StoreObjectsFilter*) override {
    for (std::uint8_t b = 0; b < 10; ++b) {
      if (!output.writeByte(static_cast<char>(b))) return false;
    }
    return true;
  }
  bool doRestoreObjectsFromStream(dwara::ARAInputStream& input, const dwara::RestoreObjectsFilter*) override {
    char buffer[16] = {};
    read = input.read(buffer, sizeof buffer);
    // A short read is no failure: fewer than 16 bytes only means the archive ended, so success
    // rests on the stream's flag and not on the count.
    return !input.failed();
  }
  void Progress(float value) {
    notifyArchivingProgress(value);
    notifyUnarchivingProgress(value);
  }

  // Stays -1 until the restore hook has run, which tells "never called" from "called and read 0
  // bytes".
  int read = -1;
};

TEST(ARAArchive, AWriteRefusedAtAnyByteFailsTheStoreAndKeepsWhatCameBefore) {
  // The bound is inclusive on purpose: with 3, bytes 0 to 2 are kept and the fourth write fails
  // the store; with 10, the limit lies past the last byte and the store succeeds.
  for (std::size_t failAt = 0; failAt <= 10; ++failAt) {
    CountingController controller;
    MemoryArchiveWriter writer;
    writer.fail_at = failAt;
    EXPECT_EQ(controller.storeObjectsToArchive(writer), failAt == 10) << failAt;
    EXPECT_EQ(writer.bytes.size(), failAt) << failAt;
  }
}

TEST(ARAArchive, AReadRefusedByTheHostMarksTheStreamFailedAndDeliversNothing) {
  struct Case {
    std::size_t size;
    std::size_t fail_at;
    int read;
    bool ok;
  };
  // A limit of 100 is never reached by 4 bytes. A limit of 3 falls inside the one read of 4, which
  // then delivers 0 bytes rather than the 3 before it.
  for (const Case& c : {Case{4, 100, 4, true}, Case{0, 100, 0, true}, Case{4, 3, 0, false}}) {
    CountingController controller;
    MemoryArchiveReader reader(std::vector<std::uint8_t>(c.size, 7));
    reader.fail_at = c.fail_at;
    EXPECT_EQ(controller.restoreObjectsFromArchive(reader), c.ok);
    EXPECT_EQ(controller.read, c.read);
  }
}

TEST(ARAArchive, InputStreamStaysInsideTheArchive) {
  MemoryArchiveReader reader({1, 2, 3});
  dwara::ARAInputStream stream(reader);
  EXPECT_EQ(stream.getTotalLength(), 3);
  // Seeking past the end succeeds but stops at the end, so 7 becomes 3.
  EXPECT_TRUE(stream.setPosition(7));
  EXPECT_EQ(stream.getPosition(), 3);
  EXPECT_TRUE(stream.isExhausted());
  char byte = 0;
  EXPECT_EQ(stream.read(&byte, 1), 0);
  EXPECT_FALSE(stream.failed());
}

// The bytes given, under whatever size the host claims for them.
class MisreportingReader : public MemoryArchiveReader {
 public:
  MisreportingReader(std::vector<std::uint8_t> content, juce::int64 claimed)
      : MemoryArchiveReader(std::move(content)), claimed_(claimed) {}
  juce::int64 getArchiveSize() const override { return claimed_; }

 private:
  juce::int64 claimed_;
};

TEST(ARAArchive, ANegativeSizeFromTheHostIsAnEmptyArchive) {
  for (const juce::int64 claimed : {juce::int64{-1}, juce::int64{-8}, std::numeric_limits<juce::int64>::min()}) {
    SCOPED_TRACE(claimed);
    MisreportingReader reader({1, 2, 3}, claimed);
    dwara::ARAInputStream stream(reader);
    EXPECT_EQ(stream.getTotalLength(), 0);
    EXPECT_TRUE(stream.isExhausted());
    // With the length taken as 0, positions on either side of it are pulled to 0.
    for (const juce::int64 position : {juce::int64{5}, juce::int64{-3}, juce::int64{0}}) {
      EXPECT_TRUE(stream.setPosition(position));
      EXPECT_EQ(stream.getPosition(), 0) << position;
    }
    EXPECT_EQ(stream.readInt64(), 0);
    EXPECT_EQ(stream.getPosition(), 0);
    EXPECT_FALSE(stream.failed());

    CountingController controller;
    EXPECT_TRUE(controller.restoreObjectsFromArchive(reader));
    // 0 rather than -1: the hook did run, on an empty stream.
    EXPECT_EQ(controller.read, 0);
  }
}

TEST(ARADocumentController, ListsEditorRenderersInCreationOrderWhileTheyLive) {
  CountingController controller;
  auto first = controller.createEditorRenderer();
  auto second = controller.createEditorRenderer();
  auto third = controller.createEditorRenderer();
  EXPECT_EQ(controller.getEditorRenderers(),
            (std::vector<dwara::ARAEditorRenderer*>{first.get(), second.get(), third.get()}));
  // Destroying a renderer is enough to take it off the list; the next one created goes to the end,
  // not into the gap.
  second.reset();
  auto fourth = controller.createEditorRenderer();
  EXPECT_EQ(controller.getEditorRenderers(),
            (std::vector<dwara::ARAEditorRenderer*>{first.get(), third.get(), fourth.get()}));
  EXPECT_EQ(&fourth->getDocumentController(), &controller);
}

TEST(ARADocumentController, ProgressReachesTheHostOnlyWhenItHasADisplay) {
  CountingController controller;
  // No display is set yet, so this value must vanish without harm; 0.5 is absent from both lists
  // below.
  controller.Progress(0.5f);
  RecordingArchivingController display;
  controller.setArchivingController(&display);
  controller.Progress(0.25f);
  EXPECT_EQ(display.archiving, std::vector<float>{0.25f});
  EXPECT_EQ(display.unarchiving, std::vector<float>{0.25f});
}

}  // namespace
}  // namespace dwtest
