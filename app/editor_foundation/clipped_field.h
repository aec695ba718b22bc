#pragma once

class Clipboard;

// The edit commands every lane answers: the main panel forwards its cut, copy, paste, delete and select-all
// to the lane in focus. Keeps the play position in seconds, which the main panel refreshes as it moves.
class ClippedField {
 public:
  explicit ClippedField(double playPositionSeconds) : play_position_seconds_(playPositionSeconds) {}
  virtual ~ClippedField() = default;

  virtual void DeleteData() = 0;
  virtual void CutData(Clipboard& clipboard) = 0;
  virtual void CopyData(Clipboard& clipboard) = 0;
  // `seconds` is where the clip goes.
  virtual void PasteData(Clipboard& clipboard, double seconds) = 0;
  virtual void SelectAllData() = 0;

  double play_position_seconds_;
};
