/*
 * Moves the project between a value tree and its file, and judges from undo and redo times whether
 * it has changed since the last save.
 */
#include "standalone/shell/project_file.h"

#include "app/services/checked_value_tree_reader.h"

bool IsProjectUnchanged(std::int64_t undoTime, std::int64_t savedStamp, std::int64_t redoTime) {
  if (undoTime == 0 && savedStamp == 0) return true;
  // An edit begun at 1000 and saved at 2000 is unchanged at 3000 (1000 < 2000 <= 3000). Undoing it
  // gives undo time 0 and redo time 1000, and 2000 <= 1000 fails: changed.
  return undoTime < savedStamp && savedStamp <= redoTime;
}

std::int64_t UndoTransactionTime(const juce::UndoManager& undoManager) {
  return undoManager.canUndo() ? undoManager.getTimeOfUndoTransaction().toMilliseconds() : 0;
}

std::int64_t RedoTransactionTime(const juce::UndoManager& undoManager, std::int64_t now) {
  return undoManager.canRedo() ? undoManager.getTimeOfRedoTransaction().toMilliseconds() : now;
}

juce::File WithProjectExtension(const juce::File& file) {
  if (file.getFileExtension() == PROJECT_FILE_EXTENSION) return file;
  return file.getSiblingFile(file.getFileName() + PROJECT_FILE_EXTENSION);
}

bool IsProjectFilePath(const juce::String& path) {
  if (path.isEmpty() || !juce::File::isAbsolutePath(path)) return false;
  const juce::File file(path);
  return file.existsAsFile() && file.getFileExtension() == PROJECT_FILE_EXTENSION;
}

juce::ValueTree ReadProjectFile(const juce::File& file) {
  juce::MemoryBlock bytes;
  if (!file.loadFileAsData(bytes)) return {};
  juce::ValueTree tree = ReadCheckedValueTree(bytes);
  // A well-formed tree of another type is refused too, so callers need only test validity.
  return tree.hasType("DWSolution") ? tree : juce::ValueTree();
}

juce::Result WriteProjectFile(const juce::ValueTree& tree, const juce::File& file) {
  // No tree (a refused save) never replaces the project on disk.
  if (!tree.isValid()) return juce::Result::fail("There is no project to save.");
  // The whole tree is serialized in memory first, so the file is replaced in one step.
  juce::MemoryOutputStream bytes;
  tree.writeToStream(bytes);
  return ReplaceFileContents(file, bytes.getMemoryBlock());
}
