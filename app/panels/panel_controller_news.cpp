// The news button's list: fetched once with the controller, opened in a call-out, read marks saved on closing.
#include "app/services/application_version.h"
#include "app/services/config.h"
#include "app/panels/panel_controller.h"

namespace {

constexpr int kTopBarHeight = 34;
constexpr int kNewsWidth = 400;
// The news component leaves this much of the editor's height uncovered.
constexpr int kNewsHeightMargin = 48;
constexpr int kNewsTitleHeight = 49;
constexpr float kNewsFontHeight = 16.0f;

}  // namespace

void PanelController::FetchNews() {
  Config& config = Config::GetInstance();
  FetchNewsList(news_list_, config, APPLICATION_VERSION);
  if (news_button_ == nullptr) return;
  UpdateUnreadMark(*news_button_, news_list_, config);
  news_button_->onClick = [this] { ShowNews(); };
}

NewsPanel PanelController::MakeNewsPanel() {
  Config& config = Config::GetInstance();
  const int width = juce::jmin(getWidth(), kNewsWidth);
  return {MakeNewsComponent(news_list_, config, juce::Font(kNewsFontHeight), kNewsTitleHeight,
                            juce::jmax(getHeight() - kNewsHeightMargin, 0),
                            MakeReadMarksSaver(*this, news_list_, *news_button_, config)),
          news_button_->getBounds(),
          {getWidth() - width, kTopBarHeight, width, juce::jmax(getHeight() - kTopBarHeight, 0)}};
}

void PanelController::ShowNews() {
  if (news_button_ != nullptr) LaunchNewsPanel(MakeNewsPanel(), *this);
}
