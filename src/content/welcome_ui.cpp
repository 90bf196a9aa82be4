/*
 * Builds the card under the windows root and stores its panel, labels and button in the window
 * component; title and button take their words by key, the other labels start empty.
 */
#include "content/welcome_ui.hpp"

#include "content/ui_kit.hpp"
#include "windows/welcome_back_window.hpp"

using leaf::GameObject;
using leaf::TextLabel;

namespace content {

using namespace ui;

WelcomeBackWindow* BuildWelcomeBack(GameObject* windows) {
  GameObject* o = WindowRoot(windows, "WelcomeBack");
  Panel(o, kDim);
  auto* w = o->AddComponent<WelcomeBackWindow>();
  // A tap outside runs the same Continue as the button below, so both take one path.
  TapOutside(o)->onClick.Add(w, &WelcomeBackWindow::Continue);
  GameObject* box =
      Rect(SafeArea(o), "Panel", kCentre, {0, 0}, {880, WelcomeBackWindow::kPanelHeight});
  w->_panel = box->GetComponent<leaf::RectTransform>();
  Panel(box, kPaper, 56);
  Text(box, "Title", Words{"Windows", "welcome_title"}, kTitleText, kInk, kTop, {0, -100},
       {800, 100});
  // News rows follow 100 units lower: row 0 at -300, row 3 three line heights below it.
  w->_awayLabel = Text(box, "Away", "", kText, kInk, kTop, {0, -200}, {800, 80});
  // Up to four lines of what happened, the upgrades first, then the tasks.
  for (int i = 0; i < 4; ++i)
    w->_newsLabels.push_back(
        Text(box, "News", "", kSmallText, kSoftInk, kTop,
             {0, -300.0f - WelcomeBackWindow::kLineHeight * static_cast<float>(i)}, {800, 64}));
  leaf::Button* go = MakeButton(box, "continueButton", Words{"Windows", "welcome_continue"},
                                kBottom, {0, 120}, {460, kMinTarget + 10}, kGreen);
  go->onClick.Add(w, &WelcomeBackWindow::Continue);
  w->_continueButton = go;
  // Stays last, after every field above has been assigned.
  CheckControls(*w, WelcomeBackWindow::Controls(), "welcome back card");
  return w;
}

}  // namespace content
