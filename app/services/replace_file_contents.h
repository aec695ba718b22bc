#pragma once

// Writing a whole file so that a failure never leaves it half written.

#include <juce_core/juce_core.h>

// Makes `bytes` the whole content of `file`: they go to a temporary file beside it first, which replaces `file`
// only once every byte is on disk. False, with `file` untouched, when that fails or when something other than a
// regular file (a folder, a device) is at its path.
bool WriteFileThroughTemporary(const juce::File& file, const juce::MemoryBlock& bytes);
