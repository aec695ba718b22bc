#pragma once

// The effect editor's panel controller over an effect track on the fake engine.

#include <memory>
#include <vector>

#include "tests/app/panels/panel_controller_rig.h"

namespace dwtest {

// Records the excitation modes a track announces while it lives.
class ExcitationRecorder : public DWSingerWrapper::ExcitationListener {
 public:
  explicit ExcitationRecorder(DWSingerWrapper& wrapper) : wrapper_(wrapper) { wrapper_.excitation_listeners_.add(this); }
  ~ExcitationRecorder() override { wrapper_.excitation_listeners_.remove(this); }
  void ExcitationChanged(bool excitation) override { heard.push_back(excitation); }

  std::vector<bool> heard;

 private:
  DWSingerWrapper& wrapper_;
};

class EffectPanelTest : public PanelControllerTest {
 public:
  void SetUp() override {
    PanelControllerTest::SetUp();
    singer_ = std::make_unique<TestSinger>(reporter_, TrackVariant::EFFECT);
  }

  // The effect's controller at 1024 x 576, as PanelControllerTest::Make builds the instrument's.
  PanelController& MakeEffect(bool araView = false, bool hasMusicalContext = false, bool tempoSync = false) {
    controller_.reset();
    if (araView && !ara_instance_.isBoundToARA())
      ara_host_.Bind(ara_instance_, dwara::AudioProcessorARAExtension::EDITOR_VIEW);
    controller_ = std::make_unique<PanelController>(araView ? ara_instance_.getEditorView() : nullptr, host_side_,
                                                    *downloads_, *singer_, status_, commands_, hasMusicalContext,
                                                    tempoSync, speakers_, clipboard_, keyboard_, true);
    controller_->SetMessageBoxes(boxes_);
    controller_->setLookAndFeel(&look_);
    controller_->setSize(1024, 576);
    controller_->plugin_state_changed_callback_ = [this] { ++state_changes_; };
    return *controller_;
  }
};

}  // namespace dwtest
