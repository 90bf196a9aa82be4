// Script commands that play the game as a person would: pointer gestures, the test video's
// outcome, the language.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "automation/driver.hpp"
#include "platform/ads.hpp"
#include "platform/format.hpp"
#include "platform/input.hpp"
#include "platform/localization.hpp"
#include "platform/render.hpp"
#include "platform/screen.hpp"
#include "platform/text_layout.hpp"
#include "platform/ui.hpp"

namespace leaf::automation {
namespace {

// The numbers tell the pointers apart: the events of one gesture must keep theirs from down to up,
// and a pinch needs two that differ.
constexpr int kFinger = 1;
constexpr int kSecondFinger = 2;

// Checks the count, then each argument in turn, and returns the first complaint or an empty
// string. The argument at `seconds_at` must also pass the test for a duration; the default
// SIZE_MAX equals no index, so commands without a duration leave it out.
std::string CheckNumbers(const std::vector<std::string>& a, size_t n, std::string_view usage,
                         size_t seconds_at = SIZE_MAX) {
  if (a.size() != n) return leaf::Format("usage: {}", usage);
  for (size_t i = 0; i < n; ++i) {
    auto v = ParseNumber(a[i]);
    if (!v) return leaf::Format("'{}' is not a number", a[i]);
    if (i == seconds_at)
      if (std::string e = CheckSecondsValue(a[i]); !e.empty()) return e;
  }
  return "";
}

// Reads the arguments at `at` and `at + 1` without testing them; the command's check must have
// accepted both as numbers.
glm::vec2 Point(const std::vector<std::string>& a, size_t at) {
  return {static_cast<float>(*ParseNumber(a[at])), static_cast<float>(*ParseNumber(a[at + 1]))};
}

// Frames for a gesture's SECONDS, or -1 when at this --dt they would be more than a command may
// advance.
int64_t HoldFrames(Driver& d, const std::string& seconds) {
  // At least one frame, so a gesture of 0 seconds still has a frame in which it happens. Real
  // counts therefore start at 1, which leaves -1 free to mean "too long". The frame count comes
  // from the driver, so this cannot be decided in a command's check.
  const int64_t n = std::max<int64_t>(1, d.FramesFor(*ParseNumber(seconds)));
  return n > kMaxFrames ? -1 : n;
}

std::string TooLong(const std::string& seconds) {
  return leaf::Format("'{}' seconds is more than {} frames of --dt in one command", seconds,
                      kMaxFrames);
}

// The second value tells whether Shift is held, so Tab and Shift+Tab share a key code. Names must
// match exactly; the check of `key` calls this function too, which lets the run function
// dereference the result.
std::optional<std::pair<KeyCode, bool>> ParseKey(const std::string& name) {
  if (name == "Escape") return std::pair{KeyCode::Escape, false};
  if (name == "Enter") return std::pair{KeyCode::Return, false};
  if (name == "Space") return std::pair{KeyCode::Space, false};
  if (name == "Tab") return std::pair{KeyCode::Tab, false};
  if (name == "Shift+Tab") return std::pair{KeyCode::Tab, true};
  return std::nullopt;
}

// The cast gives null when another ads provider is in use. The `ads` command then reports an
// error, and the `ads` state field stays an empty object.
TestAdsProvider* TestAds() {
  return dynamic_cast<TestAdsProvider*>(&AdsSdk::Instance());
}

}  // namespace

void AddInputCommands(CommandSet& set) {
  set.Add({"tap", "tap X Y",
           "press at X Y (reference pixels, top left) and release on the next frame",
           [](const auto& a) { return CheckNumbers(a, 2, "tap X Y"); },
           [](Driver& d, const auto& a) -> std::string {
             const glm::vec2 p = Point(a, 0);
             // The frame between the two events lets the game see the press before the release;
             // the frame after them lets it handle the release before the next command.
             d.Pointer(kFinger, PointerPhase::Down, p);
             d.AdvanceFrames(1);
             d.Pointer(kFinger, PointerPhase::Up, p);
             d.AdvanceFrames(1);
             return "";
           }});
  set.Add({"hold", "hold X Y SECONDS", "press at X Y and release after SECONDS",
           [](const auto& a) { return CheckNumbers(a, 3, "hold X Y SECONDS", 2); },
           [](Driver& d, const auto& a) -> std::string {
             const glm::vec2 p = Point(a, 0);
             // The length is worked out before the finger goes down, so a command refused as too
             // long does not leave a finger pressed. `drag` and `pinch` keep the same order.
             const int64_t n = HoldFrames(d, a[2]);
             if (n < 0) return TooLong(a[2]);
             d.Pointer(kFinger, PointerPhase::Down, p);
             d.AdvanceFrames(n);
             d.Pointer(kFinger, PointerPhase::Up, p);
             d.AdvanceFrames(1);
             return "";
           }});
  set.Add({"drag", "drag X1 Y1 X2 Y2 SECONDS",
           "press at X1 Y1, move evenly to X2 Y2, release there",
           [](const auto& a) { return CheckNumbers(a, 5, "drag X1 Y1 X2 Y2 SECONDS", 4); },
           [](Driver& d, const auto& a) -> std::string {
             const glm::vec2 from = Point(a, 0), to = Point(a, 2);
             const int64_t n = HoldFrames(d, a[4]);
             if (n < 0) return TooLong(a[4]);
             d.Pointer(kFinger, PointerPhase::Down, from);
             // The press gets a frame of its own at the starting point, so the game sees where the
             // drag began before the first move.
             d.AdvanceFrames(1);
             for (int64_t i = 1; i <= n; ++i) {
               // Counting from 1 to n makes the last move land on the end point: from x 0 to 100
               // in 4 frames the moves go to 25, 50, 75 and 100. With the frames for press and
               // release, a drag takes n + 2 frames.
               d.Pointer(kFinger, PointerPhase::Move, glm::mix(from, to, float(i) / float(n)));
               d.AdvanceFrames(1);
             }
             d.Pointer(kFinger, PointerPhase::Up, to);
             d.AdvanceFrames(1);
             return "";
           }});
  set.Add({"pinch", "pinch X Y SCALE SECONDS",
           "two fingers 200 apart around X Y spread (SCALE > 1) or close to SCALE times that",
           [](const auto& a) -> std::string {
             if (auto e = CheckNumbers(a, 4, "pinch X Y SCALE SECONDS", 3); !e.empty()) return e;
             // At 0 the fingers would meet in one point, and below 0 they would change sides.
             return *ParseNumber(a[2]) > 0 ? "" : "SCALE must be above 0";
           },
           [](Driver& d, const auto& a) -> std::string {
             const glm::vec2 c = Point(a, 0);
             const float scale = static_cast<float>(*ParseNumber(a[2]));
             const int64_t n = HoldFrames(d, a[3]);
             if (n < 0) return TooLong(a[3]);
             // Half of the 200 between the fingers, which lie on a horizontal line with X Y in the
             // middle.
             const glm::vec2 half{100.0f, 0.0f};
             // Both fingers go down before the frame advances, so the game meets them together and
             // not as a one-finger press first. The moves and the releases are paired in the same
             // way.
             d.Pointer(kFinger, PointerPhase::Down, c - half);
             d.Pointer(kSecondFinger, PointerPhase::Down, c + half);
             d.AdvanceFrames(1);
             for (int64_t i = 1; i <= n; ++i) {
               // The factor runs evenly from 1 to SCALE. With SCALE 2 and 4 frames it is 1.25,
               // 1.5, 1.75 and 2, so the distance grows from 200 through 250, 300 and 350 to 400.
               const float k = 1.0f + (scale - 1.0f) * float(i) / float(n);
               d.Pointer(kFinger, PointerPhase::Move, c - half * k);
               d.Pointer(kSecondFinger, PointerPhase::Move, c + half * k);
               d.AdvanceFrames(1);
             }
             d.Pointer(kFinger, PointerPhase::Up, c - half * scale);
             d.Pointer(kSecondFinger, PointerPhase::Up, c + half * scale);
             d.AdvanceFrames(1);
             return "";
           }});
  set.Add(
      {"ads", "ads fill on|off | ads auto on|off | ads finish|close|fail",
       "the test video network: whether it has videos, whether they end by themselves after 3 s "
       "of real time, and the outcome of the video on screen",
       [](const auto& a) -> std::string {
         const std::string usage =
             "usage: ads fill on|off | ads auto on|off | ads finish|close|fail";
         // The settings take exactly on or off and the outcomes take nothing, so `ads finish on`
         // is refused. The separate tests in the run function rely on one of these words being
         // there.
         if (a.size() == 2 && (a[0] == "fill" || a[0] == "auto") && (a[1] == "on" || a[1] == "off"))
           return "";
         if (a.size() == 1 && (a[0] == "finish" || a[0] == "close" || a[0] == "fail")) return "";
         return usage;
       },
       [](Driver&, const auto& a) -> std::string {
         TestAdsProvider* ads = TestAds();
         if (!ads) return "the ads network in use is not the test one";
         if (a[0] == "fill") ads->SetFill(a[1] == "on");
         if (a[0] == "auto") ads->SetAuto(a[1] == "on");
         // Changing a setting cannot fail, so this stays true for `fill` and `auto`. The three
         // outcomes set it to false when there is no video for them to end, which becomes the
         // error below.
         bool ok = true;
         if (a[0] == "finish") ok = ads->Finish();
         if (a[0] == "close") ok = ads->Close();
         if (a[0] == "fail") ok = ads->Fail();
         return ok ? "" : leaf::Format("ads {}: no video is showing", a[0]);
       }});
  set.Add({"key", "key Escape|Enter|Space|Tab|Shift+Tab",
           "a key goes down on the keyboard, as the page reports it; one frame passes",
           [](const auto& a) -> std::string {
             if (a.size() == 1 && ParseKey(a[0])) return "";
             return "usage: key Escape|Enter|Space|Tab|Shift+Tab";
           },
           [](Driver& d, const auto& a) -> std::string {
             const auto [key, shift] = *ParseKey(a[0]);
             // The key is only queued here; the frame that follows is what lets the game act on it
             // before the next command.
             Input::QueueKey(key, shift);
             d.AdvanceFrames(1);
             return "";
           }});
  set.Add({"wheel", "wheel X Y DY",
           "the mouse wheel turns over X Y (reference pixels) by DY CSS pixels, as the browser "
           "reports it: positive scrolls a list down and zooms the room out; one frame passes",
           [](const auto& a) { return CheckNumbers(a, 3, "wheel X Y DY"); },
           [](Driver& d, const auto& a) -> std::string {
             // Two conversions meet here: the position goes from reference to screen pixels, and
             // the distance from CSS to device pixels. At a pixel ratio of 2, a DY of 120 scrolls
             // by 240.
             Input::QueueScroll(Canvas::ReferenceToScreen(Point(a, 0)),
                                static_cast<float>(*ParseNumber(a[2])) * Screen::pixelRatio());
             d.AdvanceFrames(1);
             return "";
           }});
  set.Add({"screen", "screen W H [RATIO [LEFT TOP RIGHT BOTTOM]]",
           "the screen becomes W x H device pixels, RATIO of them to a CSS pixel (default 1), with "
           "the safe-area insets given in device pixels (default none), as a turned phone or a "
           "resized window is; one frame passes",
           [](const auto& a) -> std::string {
             const std::string usage = "usage: screen W H [RATIO [LEFT TOP RIGHT BOTTOM]]";
             // The insets come as four or not at all, so 4, 5 or 6 arguments are refused.
             if (a.size() != 2 && a.size() != 3 && a.size() != 7) return usage;
             // The count has been settled above, so the list's own size is passed and only the
             // numbers themselves are tested.
             if (auto e = CheckNumbers(a, a.size(), usage); !e.empty()) return e;
             for (const auto& v : a)
               if (*ParseNumber(v) < 0) return "screen takes no negative numbers";
             // These limits also keep the later casts to int in range. The casts drop a fraction,
             // so 640.5 becomes 640.
             if (*ParseNumber(a[0]) < 1 || *ParseNumber(a[1]) < 1 || *ParseNumber(a[0]) > 16384 ||
                 *ParseNumber(a[1]) > 16384)
               return "screen: W and H are 1 to 16384 pixels";
             if (a.size() >= 3 && (*ParseNumber(a[2]) < 0.5 || *ParseNumber(a[2]) > 8))
               return "screen: RATIO is 0.5 to 8";
             return "";
           },
           [](Driver& d, const auto& a) -> std::string {
             const int w = static_cast<int>(*ParseNumber(a[0])),
                       h = static_cast<int>(*ParseNumber(a[1]));
             // A missing argument reads as 0, which suits the insets. It would not suit the ratio,
             // whose default is 1, so that one tests the number of arguments itself.
             auto n = [&](size_t i) {
               return i < a.size() ? static_cast<float>(*ParseNumber(a[i])) : 0.0f;
             };
             const float left = n(3), top = n(4), right = n(5), bottom = n(6);
             // Tested before anything is set, so a refused command leaves the old screen as it
             // was. Insets that exactly meet are refused too: 200 and 200 on a width of 400 leave
             // nothing between them.
             if (left + right >= w || top + bottom >= h) return "screen: the insets leave no room";
             // Size, ratio and safe area are all set before the frame advances, so no frame sees a
             // mixture of the old and the new screen.
             Screen::SetSize(w, h);
             Screen::SetPixelRatio(a.size() >= 3 ? n(2) : 1.0f);
             // The area is a position and a size, with y measured from the bottom edge, hence
             // `bottom` in second place. On 1000 x 2000 with 100 at the top and 50 at the bottom
             // it is {0, 50, 1000, 1850}.
             Screen::SetSafeArea({left, bottom, w - left - right, h - top - bottom});
             d.AdvanceFrames(1);
             return "";
           }});
  set.Add({"locale", "locale CODE", "select the language (en, ru)",
           [](const auto& a) -> std::string {
             if (a.size() != 1) return "usage: locale CODE";
             // Compared with the list of locales in use at the time, so a new locale is accepted
             // without a change to this test; the names in the help and error texts are written by
             // hand.
             for (const Locale& l : Localization::AvailableLocales())
               if (l.code == a[0]) return "";
             return leaf::Format("unknown locale '{}' (en, ru)", a[0]);
           },
           [](Driver&, const auto& a) -> std::string {
             // No frame passes in this command, unlike the gestures, `key`, `wheel` and `screen`.
             Localization::SetSelectedLocale(a[0]);
             return "";
           }});

  set.Add({"draw", "draw", "print what the screen shows now: command count, hash and the texts",
           [](const auto& a) -> std::string { return a.empty() ? "" : "usage: draw"; },
           [](Driver& d, const auto&) -> std::string {
             const DrawList& list = Renderer::Build();
             nlohmann::ordered_json j;
             j["commands"] = list.commandCount();
             // Padded to 16 hexadecimal digits, so hashes have the same width and compare as plain
             // text.
             j["hash"] = leaf::Format("{:016x}", list.Hash());
             nlohmann::ordered_json texts = nlohmann::ordered_json::array();
             // Texts are the strings that Text commands name; icons and fonts are left out. The
             // lines of a wrapped label (one under the other at its line spacing, same place across
             // and size) read as the label's one text again.
             const auto& data = list.data();
             // Starting values that no drawn text should have, so the first text cannot be taken
             // for the continuation of another.
             float last_x = -1e9f, last_y = -1e9f, last_size = -1.0f;
             // The list is a flat run of numbers: an operation, the count of its values, then the
             // values. The loop has no step of its own because the step depends on that count, and
             // its condition makes sure that both leading numbers can be read.
             for (size_t i = 0; i + 1 < data.size();) {
               const int op = static_cast<int>(data[i]), count = static_cast<int>(data[i + 1]);
               if (op == DrawList::kText) {
                 // Text is not stored among the numbers: the first value is an index into the
                 // list's strings. The values at i + 4, i + 5 and i + 6 are x, y and the size.
                 const std::string& s = list.strings()[static_cast<size_t>(data[i + 2])];
                 const float x = data[i + 4], y = data[i + 5], size = data[i + 6];
                 // Place across and size must be equal, while the drop from the line before may be
                 // off by less than a hundredth of the size, 0.2 at size 20, to allow for rounding
                 // in the layout.
                 const bool next_line =
                     !texts.empty() && x == last_x && size == last_size &&
                     std::abs(y - last_y - size * TextMeasure::kLineHeight) < 0.01f * size;
                 if (next_line)
                   texts.back() = texts.back().get<std::string>() + " " + s;
                 else
                   texts.push_back(s);
                 // Updated for joined lines as well, so a third line is measured against the
                 // second and not against the label's first.
                 last_x = x;
                 last_y = y;
                 last_size = size;
               }
               // Steps over the two leading numbers and the values, whatever the operation: a
               // command with 5 values at index 0 is followed by one at index 7.
               i += 2 + static_cast<size_t>(count);
             }
             j["texts"] = texts;
             // Compact output on one line. The error handler replaces bytes that are not valid
             // UTF-8, where the default would throw.
             d.Print(j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
             return "";
           }});
  set.AddStateField("locale", [] { return Localization::SelectedLocale().code; });
  // The keyboard's focus: the focused control's object path from its canvas, and whether the
  // ring shows.
  set.AddStateField("focus", [] {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    std::string path;
    // The path is built from the control upwards, putting each parent's name in front, until an
    // object has no parent. With nothing focused it stays empty and is reported as null.
    if (Selectable* s = UiSystem::Focused())
      for (const GameObject* o = &s->gameObject(); o; o = o->parent())
        path = path.empty() ? o->name() : o->name() + "/" + path;
    j["control"] = path.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(path);
    j["ring"] = UiSystem::FocusVisible();
    return j;
  });
  set.AddStateField("ads", [] {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    if (TestAdsProvider* ads = TestAds()) {
      j["fill"] = ads->fill();
      j["auto"] = ads->autoPlay();
      j["showing"] = ads->showing();
      // Empty unless a video is showing, so the placement of an earlier video is not taken for a
      // current one.
      j["placement"] = ads->showing() ? ads->placement() : "";
      j["shown"] = ads->shownCount();
      j["debugger"] = ads->testScreenOpen();
    }
    return j;
  });
}

}  // namespace leaf::automation
