#pragma once

// The project file on disk and the rule that tells whether the open project differs from it.

#include <cstdint>

#include <juce_data_structures/juce_data_structures.h>

#include "app/services/replace_file_contents.h"

// The extension of project files, dot included; compared exactly, case included.
inline constexpr char PROJECT_FILE_EXTENSION[] = ".dwsln";

// Whether the project counts as unchanged since it was last saved, loaded or reset. `undoTime`: when the
// transaction an undo would revert was begun (0: none); `savedStamp`: the stamp stored by the last save (0 after
// a reset or a load); `redoTime`: when the transaction a redo would re-apply was begun (the current time when
// none). All in milliseconds since 1970.
bool IsProjectUnchanged(std::int64_t undoTime, std::int64_t savedStamp, std::int64_t redoTime);

// The begin time of the transaction an undo would revert; 0 when there is none.
std::int64_t UndoTransactionTime(const juce::UndoManager& undoManager);
// The begin time of the transaction a redo would re-apply; `now` when there is none.
std::int64_t RedoTransactionTime(const juce::UndoManager& undoManager, std::int64_t now);

// `file` when its extension is exactly the project extension, else the file beside it named by its whole name
// followed by the extension ("song.txt" becomes "song.txt.dwsln").
juce::File WithProjectExtension(const juce::File& file);

// Whether `path` names an existing file, not a folder, with exactly the project extension.
bool IsProjectFilePath(const juce::String& path);

// The project tree held by `file`: invalid when the file cannot be read or does not hold a well-formed tree
// with the root "DWSolution".
juce::ValueTree ReadProjectFile(const juce::File& file);

// Writes `tree` as the whole content of `file` in JUCE's binary value-tree form, through a temporary file
// as above; the failure says why. An invalid tree fails with the file untouched.
juce::Result WriteProjectFile(const juce::ValueTree& tree, const juce::File& file);
