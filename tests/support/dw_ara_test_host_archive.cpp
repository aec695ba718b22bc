// The test host's plug-in instances in the editor-renderer role, and saving and reopening its document.

#include <algorithm>
#include <utility>

#include "tests/support/dw_ara_test_host.h"

namespace dwtest {

// The reference stays good until RemoveEditorRenderer drops the renderer, since the list holds
// pointers and growing it moves only those. A null track leaves the renderer without a region
// sequence.
dwara::ARAEditorRenderer& AraTestHost::AddEditorRenderer(dwara::ARARegionSequence* track) {
  renderers_.push_back(controller_.createEditorRenderer());
  dwara::ARAEditorRenderer& renderer = *renderers_.back();
  if (track != nullptr) renderer.addRegionSequence(track);
  return renderer;
}

// Matches by address, so one renderer goes and the others keep their order. A renderer that is not
// in the list changes nothing.
void AraTestHost::RemoveEditorRenderer(dwara::ARAEditorRenderer& renderer) {
  renderers_.erase(std::remove_if(renderers_.begin(), renderers_.end(),
                                  [&](const auto& kept) { return kept.get() == &renderer; }),
                   renderers_.end());
}

bool AraTestHost::Save(std::vector<std::uint8_t>& bytes, std::size_t failAt) {
  MemoryArchiveWriter writer;
  writer.fail_at = failAt;
  controller_.setArchivingController(&progress);
  const bool stored = controller_.storeObjectsToArchive(writer);
  // The bytes are handed over whatever the result, so a failed store still replaces what the
  // caller had in `bytes`.
  bytes = std::move(writer.bytes);
  return stored;
}

bool AraTestHost::Restore(std::vector<std::uint8_t> bytes, std::size_t failAt) {
  MemoryArchiveReader reader(std::move(bytes));
  reader.fail_at = failAt;
  controller_.setArchivingController(&progress);
  return controller_.restoreObjectsFromArchive(reader);
}

}  // namespace dwtest
