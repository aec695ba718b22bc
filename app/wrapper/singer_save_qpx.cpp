#include <fstream>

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
  std::ofstream out(path.toStdString(), std::ios::out | std::ios::trunc);
  if (!out.is_open()) {
    AddBreadcrumb(true, "Failed to open file.");
    return false;
  }
  const char* const failure = oneTrack ? "Failed to save QPXT." : "Failed to save QPX.";
  const unsigned long status = oneTrack ? manager.SaveToQPXT(out, 0) : manager.SaveToQPX(out);
  // Bytes still buffered are written on close: a full disk shows only then.
  out.close();
  if (status != 0 || out.fail()) {
    AddBreadcrumb(true, failure);
    return false;
  }
  return true;
}
