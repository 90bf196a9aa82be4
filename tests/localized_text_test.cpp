// Labels filled from string tables: list items on request, the prompt banner on every key and
// locale change, with the Russian font and its outline.
#include <gtest/gtest.h>

#include "localization/localized_text.hpp"
#include "platform/log.hpp"
#include "support.hpp"

namespace {

using leaf::GameObject;
using leaf::TextLabel;

// Stands in for the list item that owns a label. Its object's active state decides whether a
// redraw may load anything.
class Row : public leaf::Component, public IcorutineRunner {
 public:
  // The method is const but must return a mutable component, hence the cast.
  leaf::Component* Runner() const override { return const_cast<Row*>(this); }
};

class LocalizedTextTest : public leaf::test::AppTest {
 protected:
  LocalizedTextTest() {
    token_ = leaf::Log::AddSink([this](leaf::LogLevel level, std::string_view line) {
      // The line is only a view, so it is copied into a string to be read after the call.
      if (level == leaf::LogLevel::Error) errors_.emplace_back(line);
    });
  }
  // The sink holds `this`, so it must be removed before the fixture goes.
  ~LocalizedTextTest() override { leaf::Log::RemoveSink(token_); }

  // The banner with its label; `font` is the label's own (English) font.
  PromtHolder* Banner() {
    GameObject* o = GameObject::Create("Promt");
    // Kept inactive while it is wired, so that the holder's creation hooks find its label, table
    // and font already set.
    o->SetActive(false);
    o->AddComponent<leaf::Image>();
    // The text is the banner's first child, which the last check of the banner test relies on.
    GameObject* t = GameObject::Create("Text", o);
    label_ = t->AddComponent<TextLabel>();
    label_->font = en_font_;
    auto* p = o->AddComponent<PromtHolder>();
    p->_promtText = label_;
    p->stringTableCollectionName = "Tutorial";
    p->ruFont = ru_font_;
    o->SetActive(true);
    return p;
  }

  std::shared_ptr<leaf::FontAsset> en_font_ = std::make_shared<leaf::FontAsset>();
  std::shared_ptr<leaf::FontAsset> ru_font_ = std::make_shared<leaf::FontAsset>();
  TextLabel* label_ = nullptr;
  std::vector<std::string> errors_;
  int token_ = 0;
};

TEST_F(LocalizedTextTest, AListLabelLoadsOnlyWhileItsOwnerIsShown) {
  GameObject* o = GameObject::Create("Row");
  auto* row = o->AddComponent<Row>();
  auto* label = o->AddComponent<TextLabel>();
  label->text = "old";
  auto text = std::make_shared<LocalizaText>(label, "Plants", "Snake Plant", row);

  o->SetActive(false);
  text->RedrawLocalizedString();
  // One frame more than the two a load is given below, so the old text cannot just be a late
  // arrival.
  Frames(3);
  EXPECT_EQ(label->text, "old") << "a hidden item keeps its title";

  o->SetActive(true);
  leaf::Localization::SetSelectedLocale("ru");
  text->RedrawLocalizedString();
  EXPECT_EQ(label->text, "old") << "tables arrive on a later frame";
  Frames(2);
  EXPECT_EQ(label->text, "Сансевиерия");

  auto missing = std::make_shared<LocalizaText>(label, "Plants", "No such plant", row);
  missing->RedrawLocalizedString();
  Frames(2);
  EXPECT_EQ(label->text, "Сансевиерия") << "an unknown key leaves the label";

  auto broken = std::make_shared<LocalizaText>(label, "Nowhere", "Fern", row);
  broken->RedrawLocalizedString();
  // Two requests in the same frame are not merged here: each one fails and logs on its own.
  broken->RedrawLocalizedString();
  Frames(2);
  EXPECT_EQ(label->text, "Сансевиерия");
  // The count covers the whole test, so it also shows that the unknown key above logged no error.
  ASSERT_EQ(errors_.size(), 2u) << "one line per attempt";
  // Finding the text at position 0 makes this a check of the prefix; the details after it are left
  // open.
  EXPECT_EQ(errors_[0].rfind("Could not load String Table\n", 0), 0u) << errors_[0];
}

TEST_F(LocalizedTextTest, TheBannerFollowsTheLocaleWithTheRussianFontOutlined) {
  PromtHolder* banner = Banner();
  EXPECT_FALSE(banner->imageComponent->enabled()) << "starts without its background";
  Frames(2);
  EXPECT_EQ(label_->text, "") << "no key yet: nothing to show";

  banner->Redraw("Welcome");
  banner->Redraw("BuyPlant");  // the last key of the frame wins
  Frames(2);
  EXPECT_EQ(label_->text, "Open the shop and buy your first plant");
  EXPECT_EQ(label_->font, en_font_);

  // No Redraw follows: the banner must reload its last key by itself when the locale changes.
  leaf::Localization::SetSelectedLocale("ru");
  Frames(2);
  EXPECT_EQ(label_->text, "Откройте магазин и купите первое растение");
  EXPECT_EQ(label_->font, ru_font_);
  ASSERT_TRUE(label_->fontMaterial);
  // The outline is set on the label's own material. Written to the font's, it would reach every
  // label sharing that material.
  EXPECT_NE(label_->fontMaterial, ru_font_->material) << "a copy, not the font's own";
  EXPECT_EQ(label_->EffectiveOutlineWidth(), 0.25f);
  EXPECT_EQ(label_->EffectiveOutlineColor(), (leaf::Color{0, 0, 0, 1}));
  EXPECT_TRUE(ru_font_->material->floats.empty()) << "the font's material is untouched";

  // A locale that is neither "English (en)" nor Russian keeps the font but reloads the text.
  banner->_multilpleStringSwitcher->OnSelectedLocaleChanged({"en-US", "English (United States)"});
  // Being some kind of English is not enough to bring the first font back; the switch to "en"
  // below does.
  EXPECT_EQ(label_->font, ru_font_);
  leaf::Localization::SetSelectedLocale("en");
  Frames(2);
  EXPECT_EQ(label_->font, en_font_);
  EXPECT_EQ(label_->text, "Open the shop and buy your first plant");

  banner->Hide(false);
  EXPECT_TRUE(banner->imageComponent->enabled());
  banner->Hide(true);
  // activeSelf reads the child's own flag, so the text object itself must be switched off, not
  // just the banner above it.
  EXPECT_FALSE(banner->gameObject().child(0)->activeSelf());
}

}  // namespace
