/*
 * Replaces a file only once its new contents are complete: data goes to a temporary file beside
 * the target, which then takes the target's place. OpenStream hands out a Stream that records in
 * its owner, on destruction, how far the data reached and whether a write failed. Finish compares
 * that with the size on disk before it swaps the files. So the stream must be destroyed before
 * Finish runs, and the WholeFileWrite must outlive it.
 */
#include "app/services/replace_file_contents.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

// Forwards to the temporary file and tells its owner, when it goes, how far it wrote and whether JUCE saw an error.
class WholeFileWrite::Stream : public juce::OutputStream {
 public:
  Stream(WholeFileWrite& owner, std::unique_ptr<juce::FileOutputStream> out) : owner_(owner), out_(std::move(out)) {}
  // The order matters: flushing brings out errors of buffered data, the status is read while
  // `out_` exists, and the file is closed before the owner learns that the stream is gone.
  ~Stream() override {
    out_->flush();
    if (out_->getStatus().failed()) failed_ = true;
    // A step back does not lower the end: 1000 bytes, then 4 rewritten at the front, leave 1000.
    owner_.end_ = std::max(end_, out_->getPosition());
    if (failed_) owner_.refused_ = Refused();
    out_.reset();
    owner_.stream_alive_ = false;
  }

  void flush() override { out_->flush(); }
  bool setPosition(juce::int64 position) override { return out_->setPosition(position); }
  juce::int64 getPosition() override { return out_->getPosition(); }
  bool write(const void* data, size_t bytes) override {
    // The end aimed at counts even when the write fails, so that a short file shows as short.
    end_ = std::max(end_, out_->getPosition() + static_cast<juce::int64>(bytes));
    if (out_->write(data, bytes)) return true;
    failed_ = true;
    return false;
  }

 private:
  juce::Result Refused() const {
    const juce::String why = out_->getStatus().getErrorMessage();
    return juce::Result::fail("the disk refused the data" + (why.isEmpty() ? juce::String() : " (" + why + ")"));
  }

  WholeFileWrite& owner_;
  std::unique_ptr<juce::FileOutputStream> out_;
  juce::int64 end_ = 0;
  bool failed_ = false;
};

WholeFileWrite::WholeFileWrite(const juce::File& target) : target_(target) {}

WholeFileWrite::~WholeFileWrite() {
  jassert(!stream_alive_);
  Abandon();
}

std::unique_ptr<juce::OutputStream> WholeFileWrite::OpenStream(size_t bufferBytes) {
  jassert(!opened_);
  opened_ = true;
  const juce::File folder = target_.getParentDirectory();
  if (target_.getFullPathName().isEmpty() || !folder.isDirectory()) {
    failure_ = juce::Result::fail("the folder " + folder.getFullPathName() + " does not exist");
    return nullptr;
  }
  // Only a regular file is replaced: a folder or a device at the path stays what it is.
  std::error_code error;
  if (target_.exists() && !std::filesystem::is_regular_file(target_.getFullPathName().toStdString(), error)) {
    failure_ = juce::Result::fail("something other than a file is at that path");
    return nullptr;
  }
  // Made in the target's own folder, so the last step can be a rename within one volume.
  temporary_ = std::make_unique<juce::TemporaryFile>(target_);
  auto out = std::make_unique<juce::FileOutputStream>(temporary_->getFile(), bufferBytes);
  if (!out->openedOk()) {
    failure_ = juce::Result::fail("no file can be made in " + folder.getFullPathName() + " (" +
                                  out->getStatus().getErrorMessage() + ")");
    temporary_.reset();
    return nullptr;
  }
  stream_alive_ = true;
  return std::make_unique<Stream>(*this, std::move(out));
}

juce::Result WholeFileWrite::Finish() {
  jassert(!stream_alive_);
  if (!opened_) failure_ = juce::Result::fail("nothing was written");
  if (stream_alive_) failure_ = juce::Result::fail("the file was still being written");
  if (failure_.wasOk() && temporary_ != nullptr) {
    const juce::int64 onDisk = temporary_->getFile().getSize();
    // Also finds a short file that no write reported: 10000 bytes aimed at and 4096 on disk fail
    // here. A stream that got no data passes with 0 and 0 and leaves an empty file.
    if (onDisk != end_) {
      failure_ = juce::Result::fail("the disk took only " + juce::String(onDisk) + " of " + juce::String(end_) +
                                    " bytes");
    } else if (refused_.failed()) {
      failure_ = refused_;
    } else if (!temporary_->overwriteTargetFileWithTemporary()) {
      failure_ = juce::Result::fail("the written file could not take the place of the old one");
    } else {
      temporary_.reset();
      return juce::Result::ok();
    }
  }
  Abandon();
  // A second Finish after a success ends here too, as no temporary file is left to put in place.
  return failure_.wasOk() ? juce::Result::fail("nothing was written") : failure_;
}

void WholeFileWrite::Abandon() {
  if (temporary_ != nullptr) temporary_->deleteTemporaryFile();
  temporary_.reset();
}

juce::Result ReplaceFileContents(const juce::File& file, const juce::MemoryBlock& bytes) {
  WholeFileWrite write(file);
  // The stream ends with this `if`, before Finish; a failed write needs no test here because the
  // stream reports it to `write`.
  if (std::unique_ptr<juce::OutputStream> out = write.OpenStream()) out->write(bytes.getData(), bytes.getSize());
  return write.Finish();
}

bool WriteFileThroughTemporary(const juce::File& file, const juce::MemoryBlock& bytes) {
  return ReplaceFileContents(file, bytes).wasOk();
}

juce::Result CopyFileWhole(const juce::File& from, const juce::File& to) {
  juce::FileInputStream in(from);
  if (!in.openedOk()) return juce::Result::fail(from.getFullPathName() + " cannot be read");
  WholeFileWrite write(to);
  if (std::unique_ptr<juce::OutputStream> out = write.OpenStream()) {
    // A source that stops early would look complete to Finish, which knows only what was written,
    // so the count is checked here.
    if (out->writeFromInputStream(in, -1) != from.getSize()) {
      out.reset();
      write.Abandon();
      return juce::Result::fail(from.getFullPathName() + " could not be read whole");
    }
  }
  return write.Finish();
}

// Adds the full stop, so failure texts must come without one.
juce::String DescribeFailedWrite(const juce::File& file, const juce::Result& failure) {
  return "Could not write " + file.getFullPathName() + ": " + failure.getErrorMessage() + ".";
}
