#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

namespace leaf {
class ScrollView;
}

// The number conventions of the player's language: English writes 1,234.5, Russian 1 234,5 (with
// a no-break space).
struct Culture {
  std::string decimal = ".";
  std::string group = ",";
  std::string minus = "-";
  static Culture Current();  // from the selected locale
};

namespace Velmo::UI::Tools {

class UITools {
 public:
  // Any amount as the counters show it: 999, 1K, 12.35K, 1.5M, ... 9.22Qi.
  template <class T>
  static std::string ToMoneyFormat(T value) {
    if constexpr (std::is_floating_point_v<T>)
      return ShrinkWorker(static_cast<int64_t>(std::nearbyint(value)));
    else
      return ShrinkWorker(static_cast<int64_t>(value));
  }
  static std::string ShrinkWorker(int64_t value);
  static std::string ShrinkWorker(int64_t value, const Culture& culture);
  // A reward every `seconds` as an amount a second, to a tenth, in the language's own decimal
  // sign: 11 gold in 10 s is "1.1", 20 is "2"; from a thousand a second on, as the counters.
  static std::string ToRateFormat(int32_t reward, float seconds);
  // True when the pointer is over a widget of the interface.
  static bool IsPointerOverUI();
};

}  // namespace Velmo::UI::Tools

namespace Corvane::Tools::UI {

class UITools {
 public:
  // "mm:ss" (withoutHours) or "hh:mm:ss"; the hours are dropped, not folded into the minutes.
  static std::string ToTimeFormat(float seconds, bool withoutHours);
  static std::string ToTimeFormat(int64_t seconds, bool withoutHours);
  static void ScrollToTop(leaf::ScrollView& view);
  static void ScrollToBottom(leaf::ScrollView& view);
};

}  // namespace Corvane::Tools::UI
