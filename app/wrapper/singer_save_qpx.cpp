/*
 * Saves the singer as a QPX project or a one-track QPXT file. The record is filled and handed to
 * the data manager before the target is opened, so a failure there does not touch the file. Each
 * failure leaves a breadcrumb and returns false.
 */
#include <vector>

#include "app/services/replace_file_contents.h"
#include "app/wrapper/singer_qpx_record.h"
#include "datalib/dw_synthesis_data_manager.h"

bool Singer::SaveToQPX(const juce::String& path, bool oneTrack) {
  dwsynthesisdata::DWSingerData record;
  if (!FillSingerData(record)) return false;
  dwsynthesisdata::DWSynthesisDataManager manager;
  if (manager.SetParameter(0, record) != 0) {
    AddBreadcrumb(true, "Failed to save QPX.");
    return false;
  }
  // The file is replaced only once the whole project is on disk: a full disk leaves the earlier file.
  WholeFileWrite write{juce::File(path)};
  // A relative path opens no stream and is reported as a file that failed to open.
  std::unique_ptr<juce::OutputStream> out = juce::File::isAbsolutePath(path) ? write.OpenStream() : nullptr;
  if (out == nullptr) {
    AddBreadcrumb(true, "Failed to open file.");
    return false;
  }
  const char* const failure = oneTrack ? "Failed to save QPXT." : "Failed to save QPX.";
  std::vector<unsigned char> bytes;
  const unsigned long status = oneTrack ? manager.SaveToQPXT(bytes, 0) : manager.SaveToQPX(bytes);
  if (status == 0) out->write(bytes.data(), bytes.size());
  // The stream has to be closed before the write is abandoned or finished, since both act on the
  // file it holds open.
  out.reset();
  if (status != 0) {
    write.Abandon();
    AddBreadcrumb(true, failure);
    return false;
  }
  if (write.Finish().failed()) {
    AddBreadcrumb(true, failure);
    return false;
  }
  return true;
}
