// The menu's information commands: preferences, the manual, the terms of use, the system report and the version.
// The dialogs are shown in the dialog panel over the whole editor, which owns them until the next one.
#include "app/editor/version_info_content.h"
#include "app/services/config.h"
#include "app/panels/dialog_base_panel.h"
#include "app/panels/panel_controller.h"
#include "app/panels/preference_component.h"

namespace {

constexpr int kSystemInfoWidth = 500;
constexpr int kSystemInfoHeight = 400;
constexpr int kVersionInfoWidth = 300;
constexpr int kVersionInfoHeight = 200;
const char* const kProductName = "Arvelle Song Editor";
const char* const kEffectProductName = "Arvelle Song Editor(Effect)";

}  // namespace

void PanelController::ShowPreference() {
  dialog_panel_->SetContent(new cantorel::PreferenceComponent(command_manager_), true);
  ShowDialogPanel();
}

void PanelController::OpenManual() { OpenWebAddress(help_pages_.manual); }

void PanelController::OpenTermsOfUse() {
  OpenWebAddress(help_pages_.TermsOfUseFor(Config::GetInstance().GetDisplayLanguage()));
}

void PanelController::ShowSystemInformation() {
  auto* content = new SystemInfoComponent(ara_editor_view_ != nullptr, plugin_type_, host_name_, machine_information_);
  content->GetEditor().moveCaretToTop(false);
  content->setSize(kSystemInfoWidth, kSystemInfoHeight);
  dialog_panel_->SetContent(content, true);
  ShowDialogPanel();
}

void PanelController::ShowVersionInformation() {
  auto* content = new VersionInfoContent(VersionInformationText(effect_ ? kEffectProductName : kProductName), DEFAULT_LICENSE_DIR().getFullPathName());
  content->setSize(kVersionInfoWidth, kVersionInfoHeight);
  dialog_panel_->SetContent(content, true);
  ShowDialogPanel();
}
