#include "app/panels/play_control_panel.h"

#include "app/editor/application_command_ids.h"
#include "app/lanes/svg_data.h"

namespace {

constexpr int kFillColourId = 15;
constexpr int kIconColourId = 33;

void SetIcon(juce::DrawableButton& button, const char* svg, juce::Colour icon) {
  std::unique_ptr<juce::Drawable> image = SvgData::CreateDrawable(svg);
  if (image != nullptr) image->replaceColour(juce::Colours::white, icon);
  button.setImages(image.get());
}

}  // namespace

PlayControlPanel::PlayControlPanel(dwara::ARAEditorView* view, PluginStatus& pluginStatus,
                                   juce::ApplicationCommandManager& commandManager)
    : editor_view_(view), plugin_status_(pluginStatus), command_manager_(commandManager) {
  for (juce::DrawableButton* button : {&play_button_, &stop_button_, &return_to_zero_button_}) {
    button->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                              juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    addAndMakeVisible(*button);
  }
  // With a view and no host transport the buttons fall back to the editor's own commands.
  play_button_.onClick = [this] {
    if (auto* host = HostPlayback()) {
      host->requestStartPlayback();
    } else {
      Invoke(ApplicationCommandIDs::PLUGIN_PLAY);
    }
  };
  stop_button_.onClick = [this] {
    if (auto* host = HostPlayback()) {
      host->requestStopPlayback();
    } else {
      Invoke(ApplicationCommandIDs::PLUGIN_STOP);
    }
  };
  return_to_zero_button_.onClick = [this] {
    Invoke(ApplicationCommandIDs::PLUGIN_RETURN_TO_ZERO);
    if (auto* host = HostPlayback()) host->requestSetPlaybackPosition(0.0);
  };
  lookAndFeelChanged();
}

void PlayControlPanel::Invoke(juce::CommandID id) {
  command_manager_.invoke(juce::ApplicationCommandTarget::InvocationInfo(id), true);
}

dwara::ARAHostPlaybackController* PlayControlPanel::HostPlayback() const {
  return editor_view_ != nullptr ? editor_view_->getDocumentController().getHostPlaybackController() : nullptr;
}

juce::String PlayControlPanel::TooltipFor(juce::CommandID id) const {
  const juce::ApplicationCommandInfo* info = command_manager_.getCommandForID(id);
  juce::String text = juce::translate(info != nullptr ? info->shortName : juce::String());
  if (editor_view_ == nullptr) {
    if (juce::KeyPressMappingSet* mappings = command_manager_.getKeyMappings()) {
      for (const juce::KeyPress& key : mappings->getKeyPressesAssignedToCommand(id)) {
        text << " [" << key.getTextDescription() << "]";
      }
    }
  }
  return text;
}

void PlayControlPanel::lookAndFeelChanged() {
  juce::LookAndFeel& lookAndFeel = getLookAndFeel();
  const juce::Colour icon = lookAndFeel.findColour(kIconColourId);
  const juce::Colour fill = lookAndFeel.findColour(kFillColourId);
  const std::pair<juce::DrawableButton*, const char*> buttons[] = {{&play_button_, SvgData::play_button_svg},
                                                                   {&stop_button_, SvgData::stop_button_svg},
                                                                   {&return_to_zero_button_, SvgData::to_start_button_svg}};
  for (const auto& [button, svg] : buttons) {
    SetIcon(*button, svg, icon);
    button->setColour(juce::TextButton::buttonColourId, fill);
  }
  play_button_.setTooltip(TooltipFor(ApplicationCommandIDs::PLUGIN_PLAY));
  stop_button_.setTooltip(TooltipFor(ApplicationCommandIDs::PLUGIN_STOP));
  return_to_zero_button_.setTooltip(TooltipFor(ApplicationCommandIDs::PLUGIN_RETURN_TO_ZERO));
}

void PlayControlPanel::resized() {
  const int a = getWidth() / 3;
  return_to_zero_button_.setBounds(0, 0, a, a);
  stop_button_.setBounds(a, 0, a, a);
  play_button_.setBounds(2 * a, 0, a, a);
}
