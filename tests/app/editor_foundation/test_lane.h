#pragma once

#include "app/editor_foundation/base_panel.h"

// The smallest concrete lane: the base with edit commands that do nothing.
class TestLane : public BasePanel {
 public:
  using BasePanel::BasePanel;
  using BasePanel::selected_range_;
  void DeleteData() override {}
  void CutData(Clipboard&) override {}
  void CopyData(Clipboard&) override {}
  void PasteData(Clipboard&, double) override {}
  void SelectAllData() override {}
};
