#include "app/services/news_component.h"

#include <utility>

#include "app/services/config.h"
#include "app/services/news_list.h"
#include "app/services/web_page.h"

namespace {

// Colour ids of the application look and feel.
constexpr int kAccentColourId = 0;
constexpr int kPanelBackgroundColourId = 15;
constexpr int kFrameLineColourId = 21;

// Height of the link line and spacing of the list, relative to the list font.
constexpr float kLineSpacing = 1.4285715f;
constexpr int kContentWidth = 400;
constexpr int kBarHeight = 40;

// The texts in `language`: none, the only ones, the first whose language name starts with it, else the first.
const NewsInformation::LocaleInfo* ChooseTexts(const NewsInformation& news, const juce::String& language) {
  const auto& texts = news.locale_infos;
  if (texts.empty()) return nullptr;
  for (const auto& text : texts)
    if (text.language.substring(0, 2).equalsIgnoreCase(language)) return &text;
  return &texts.front();
}

juce::AttributedString Styled(const juce::String& text, const juce::Font& font, juce::Colour colour) {
  juce::AttributedString styled;
  styled.append(text, font, colour);
  return styled;
}

float LayoutHeight(const juce::AttributedString& text, float width) {
  juce::TextLayout layout;
  layout.createLayout(text, width);
  return layout.getHeight();
}

juce::Colour TextColour(const juce::Component& component) {
  return component.getLookAndFeel().findColour(juce::Label::textColourId);
}

}  // namespace

void NewsItemComponent::Link::clicked() {
  if (getURL().isWellFormed()) OpenWebPage(getURL());
}

NewsItemComponent::NewsItemComponent(const NewsInformation& newsInformation, bool isRead, const juce::Font& listFont,
                                     const juce::String& displayLanguage)
    : news_information_(newsInformation),
      is_read_(isRead),
      unread_button_("UnreadButton", juce::Colours::transparentBlack, juce::Colours::transparentBlack,
                     juce::Colours::transparentBlack),
      link_(newsInformation.url, juce::URL(newsInformation.url)),
      list_font_(listFont),
      display_language_(displayLanguage) {
  juce::Path circle;
  circle.addEllipse(2.0f, 2.0f, 11.0f, 11.0f);
  unread_button_.setShape(circle, false, true, false);
  unread_button_.shouldUseOnColours(true);
  unread_button_.setClickingTogglesState(true);
  unread_button_.setToggleState(!is_read_, juce::dontSendNotification);
  unread_button_.onClick = [this] {
    is_read_ = !is_read_;
    UpdateReadMarkTooltip();
    repaint();
  };
  UpdateReadMarkTooltip();
  addAndMakeVisible(unread_button_);

  link_.setFont(list_font_, false, juce::Justification::centredLeft);
  link_.onClick = [this] { MarkReadByLink(); };
  addAndMakeVisible(link_);
  ApplyColours();
}

void NewsItemComponent::ApplyColours() {
  const juce::Colour accent = getLookAndFeel().findColour(kAccentColourId);
  unread_button_.setColours(juce::Colours::transparentBlack, accent.withAlpha(static_cast<juce::uint8>(0x4C)),
                            accent.withAlpha(static_cast<juce::uint8>(0x99)));
  unread_button_.setOnColours(accent, accent.darker(0.3f), accent.darker(0.6f));
  unread_button_.setOutline(getLookAndFeel().findColour(kFrameLineColourId), 1.5f);
}

void NewsItemComponent::UpdateReadMarkTooltip() {
  unread_button_.setTooltip(is_read_ ? TRANS("Mark as unread") : TRANS("Mark as read"));
}

void NewsItemComponent::MarkReadByLink() {
  is_read_ = true;
  unread_button_.setToggleState(false, juce::dontSendNotification);
  UpdateReadMarkTooltip();
  repaint();
}

juce::AttributedString NewsItemComponent::GetTitle() const {
  const NewsInformation::LocaleInfo* texts = ChooseTexts(news_information_, display_language_);
  return Styled(texts != nullptr ? texts->title : juce::String(), list_font_.boldened(), TextColour(*this));
}

juce::AttributedString NewsItemComponent::GetReleaseTime() const {
  const juce::Time& released = news_information_.released_at;
  const juce::String text = juce::String(released.getDayOfMonth()) + " " +
                            juce::Time::getMonthName(released.getMonth(), true) + " " +
                            juce::String(released.getYear());
  return Styled(text, list_font_.withHeight(list_font_.getHeight() - 2.0f), TextColour(*this));
}

juce::AttributedString NewsItemComponent::GetSummary() const {
  const NewsInformation::LocaleInfo* texts = ChooseTexts(news_information_, display_language_);
  return Styled(texts != nullptr ? texts->summary : juce::String(), list_font_, TextColour(*this));
}

void NewsItemComponent::paint(juce::Graphics& g) {
  const juce::LookAndFeel& lf = getLookAndFeel();
  g.fillAll(lf.findColour(kPanelBackgroundColourId));
  if (!is_read_) g.fillAll(lf.findColour(kAccentColourId).withAlpha(static_cast<juce::uint8>(0x33)));

  const juce::Rectangle<int> box(35, 10, juce::jmax(getWidth() - 45, 0), juce::jmax(getHeight() - 20, 0));
  g.setColour(lf.findColour(kFrameLineColourId));
  g.drawRoundedRectangle(box.toFloat(), 5.0f, 1.0f);

  // Each text is clipped to what is left of the box above the link.
  const float textWidth = static_cast<float>(juce::jmax(box.getWidth() - 20, 0));
  float remaining = static_cast<float>(juce::jmax(box.getHeight() - 20, 0));
  float y = 20.0f;
  const auto drawBlock = [&](const juce::AttributedString& text) {
    juce::TextLayout layout;
    layout.createLayout(text, textWidth);
    const float height = juce::jmin(remaining, layout.getHeight());
    const juce::Rectangle<float> area(45.0f, y, textWidth, height);
    {
      const juce::Graphics::ScopedSaveState saved(g);
      g.reduceClipRegion(area.getSmallestIntegerContainer());
      layout.draw(g, area);
    }
    y += height;
    remaining -= height;
  };
  drawBlock(GetTitle());
  drawBlock(GetReleaseTime());
  const float gap = juce::jmin(remaining, 10.0f);
  y += gap;
  remaining -= gap;
  drawBlock(GetSummary());
}

void NewsItemComponent::resized() {
  unread_button_.setBounds(10, 10, 15, 15);
  const float textWidth = static_cast<float>(juce::jmax(juce::jmax(getWidth() - 45, 0) - 20, 0));
  const float inner = static_cast<float>(juce::jmax(juce::jmax(getHeight() - 20, 0) - 20, 0));
  const float lineHeight = juce::jmin(inner, list_font_.getHeight() * kLineSpacing);
  link_.setBounds(juce::Rectangle<float>(45.0f, 20.0f + inner - lineHeight, textWidth, lineHeight).toNearestInt());
}

void NewsItemComponent::lookAndFeelChanged() { ApplyColours(); }

void NewsItemComponent::parentHierarchyChanged() { ApplyColours(); }

NewsContent::NewsContent(int minimumHeight) : minimum_height_(minimumHeight) {}

void NewsContent::AddItem(std::unique_ptr<NewsItemComponent> item) {
  addAndMakeVisible(*item);
  items_.push_back(std::move(item));
}

void NewsContent::paint(juce::Graphics& g) {
  g.fillAll(getLookAndFeel().findColour(kPanelBackgroundColourId));
  if (items_.empty()) {
    g.setColour(TextColour(*this));
    g.drawText(TRANS("No new arrivals."), getLocalBounds(), juce::Justification::centred, true);
  }
}

void NewsContent::resized() {
  const int width = getWidth();
  const float textWidth = static_cast<float>(width - 65);
  int y = 0;
  for (const auto& item : items_) {
    const float height = item->GetListFont().getHeight() * kLineSpacing + 40.0f +
                         LayoutHeight(item->GetTitle(), textWidth) + LayoutHeight(item->GetReleaseTime(), textWidth) +
                         10.0f + LayoutHeight(item->GetSummary(), textWidth);
    int itemHeight = static_cast<int>(height);
    if (itemHeight < 101) itemHeight = 100;
    item->setBounds(0, y, width, itemHeight);
    y += itemHeight;
  }
  setSize(width, juce::jmax(minimum_height_, y));
}

NewsComponent::NewsComponent(const juce::Font& listFont, int titleHeight)
    : list_font_(listFont), title_height_(titleHeight) {
  setName("NewsComponent");
  addAndMakeVisible(viewport_);
}

NewsComponent::~NewsComponent() {
  if (!on_read_marks_) return;
  juce::Array<int> readIds;
  if (const NewsContent* content = GetContent())
    for (const auto& item : content->GetItems())
      if (item->IsRead()) readIds.add(item->GetNewsInformation().id);
  on_read_marks_(readIds);
}

NewsContent* NewsComponent::GetContent() const { return dynamic_cast<NewsContent*>(viewport_.getViewedComponent()); }

void NewsComponent::paint(juce::Graphics& g) {
  const juce::LookAndFeel& lf = getLookAndFeel();
  g.fillAll(lf.findColour(kPanelBackgroundColourId));
  g.setColour(lf.findColour(kFrameLineColourId));
  g.fillRect(juce::Rectangle<float>(10.0f, static_cast<float>(title_height_) - 0.5f,
                                    static_cast<float>(getWidth() - 20), 1.0f));
  g.setColour(TextColour(*this));
  g.setFont(list_font_.boldened());
  g.drawText(TRANS("New Arrivals"),
             juce::Rectangle<int>(10, 10, juce::jmax(getWidth() - 20, 0),
                                  juce::jmax(juce::jmin(getHeight(), title_height_) - 20, 0)),
             juce::Justification::centredLeft, true);
}

void NewsComponent::resized() {
  viewport_.setBounds(0, title_height_, getWidth(), juce::jmax(getHeight() - title_height_, 0));
}

std::unique_ptr<NewsComponent> MakeNewsComponent(const NewsList& list, const Config& config, const juce::Font& listFont,
                                                 int titleHeight, int height,
                                                 std::function<void(juce::Array<int>)> onReadMarks) {
  const juce::Array<int> readIds = config.GetAlreadyReadNewsList();
  const juce::String language = config.GetDisplayLanguage();
  const int listHeight = juce::jmax(height - titleHeight, 0);

  auto component = std::make_unique<NewsComponent>(listFont, titleHeight);
  auto content = std::make_unique<NewsContent>(listHeight);
  for (const NewsInformation& item : list.items_)
    content->AddItem(std::make_unique<NewsItemComponent>(item, readIds.contains(item.id), listFont, language));
  content->setSize(kContentWidth, 0);
  juce::Viewport& viewport = component->GetViewport();
  NewsContent& shown = *content;
  viewport.setViewedComponent(content.release(), true);
  if (viewport.isVerticalScrollBarShown() && shown.getHeight() > listHeight)
    shown.setSize(kContentWidth - viewport.getScrollBarThickness(), shown.getHeight());
  component->setSize(kContentWidth, height);
  component->SetReadMarksCallback(std::move(onReadMarks));
  return component;
}

NewsPanel BuildNewsPanel(const juce::Component& bar, const NewsList& list, const Config& config,
                         std::function<void(juce::Array<int>)> onReadMarks) {
  const juce::Component* parent = bar.getParentComponent();
  if (parent == nullptr) return {};
  const juce::Font listFont(juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::plain);
  const int panelHeight = juce::jmax(parent->getHeight() - kBarHeight, 0);
  auto component =
      MakeNewsComponent(list, config, listFont, NewsComponent::kTitleHeight, panelHeight, std::move(onReadMarks));

  const int side = juce::jmin(bar.getWidth(), bar.getHeight());
  const int width = juce::jmin(parent->getWidth(), kContentWidth);
  return {std::move(component),
          juce::Rectangle<int>(bar.getWidth() - side, 0, side, bar.getHeight()) + bar.getPosition(),
          juce::Rectangle<int>(parent->getWidth() - width, kBarHeight, width, panelHeight)};
}

void LaunchNewsPanel(NewsPanel panel, juce::Component& parent) {
  juce::CallOutBox& box = juce::CallOutBox::launchAsynchronously(std::move(panel.component), panel.target, &parent);
  box.setDismissalMouseClicksAreAlwaysConsumed(true);
  box.setArrowSize(0.0f);
  box.updatePosition(panel.target, panel.area);
}
