#pragma once

// Writing a whole file so that a failure never leaves it half written.

#include <juce_core/juce_core.h>

#include <memory>

// One file written whole. The bytes go to a temporary file beside the target; Finish makes it the target only
// once every byte written has reached the disk. JUCE's file stream reports no error for a short write (a full
// disk, a size limit), so the size on disk is compared with the furthest position written.
//
//   WholeFileWrite write(target);
//   if (auto out = write.OpenStream()) { ...write into *out, or hand it to a writer that owns it... }
//   juce::Result done = write.Finish();  // after the stream is gone
//
// Without a successful Finish the target stays as it was and the temporary file goes.
class WholeFileWrite {
 public:
  explicit WholeFileWrite(const juce::File& target);
  ~WholeFileWrite();
  WholeFileWrite(const WholeFileWrite&) = delete;
  WholeFileWrite& operator=(const WholeFileWrite&) = delete;

  // The stream into the temporary file, once per write; its owner (the caller or a writer it is handed to)
  // must destroy it before Finish. Null when the target cannot be written at all: Finish then says why.
  std::unique_ptr<juce::OutputStream> OpenStream(size_t bufferBytes = 16384);
  // Replaces the target with the temporary file when the stream is gone and wrote everything. The error
  // says why not, in words that follow "because": "the disk took only 200 of 775 bytes".
  juce::Result Finish();
  // Stops a write that will not be finished: the target is never touched.
  void Abandon();

  const juce::File& GetTarget() const { return target_; }

 private:
  class Stream;
  friend class Stream;

  juce::File target_;
  std::unique_ptr<juce::TemporaryFile> temporary_;
  juce::Result failure_ = juce::Result::ok();  // why the target cannot be written at all
  juce::Result refused_ = juce::Result::ok();  // an error the stream saw while writing
  bool opened_ = false;
  bool stream_alive_ = false;
  juce::int64 end_ = 0;  // the furthest byte the stream wrote
};

// Makes `bytes` the whole content of `file` through WholeFileWrite. Fails, with `file` untouched, when that fails
// or when something other than a regular file (a folder, a device) is at its path.
juce::Result ReplaceFileContents(const juce::File& file, const juce::MemoryBlock& bytes);
// The same, when only success matters to the caller.
bool WriteFileThroughTemporary(const juce::File& file, const juce::MemoryBlock& bytes);

// Copies `from` into `to` through WholeFileWrite: `to` is replaced only by the whole copy.
juce::Result CopyFileWhole(const juce::File& from, const juce::File& to);

// "Could not write <path>: <why>." for a failed write of `file`, the text every message about one uses.
juce::String DescribeFailedWrite(const juce::File& file, const juce::Result& failure);
