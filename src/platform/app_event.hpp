#pragma once
#include <utility>

#include "platform/app.hpp"
#include "platform/event.hpp"

namespace leaf {

// An event of the current App. Hubs declare these as static members, so game code reads
// `Hub::OnThing.Add(...)` / `.Raise(...)` as with a plain event, while every App keeps its own
// list of handlers: nothing subscribed in one run is heard in the next. Tag only makes each
// member a kind of its own.
template <class Tag, class... Args>
class AppEvent {
 public:
  Event<Args...>& get() const { return Context<Holder>().event; }
  template <class... A>
  decltype(auto) Add(A&&... a) const {
    return get().Add(std::forward<A>(a)...);
  }
  template <class... A>
  bool Remove(A&&... a) const {
    return get().Remove(std::forward<A>(a)...);
  }
  void Raise(Args... args) const { get().Raise(std::forward<Args>(args)...); }
  void operator()(Args... args) const { get().Raise(std::forward<Args>(args)...); }
  bool empty() const { return get().empty(); }
  size_t size() const { return get().size(); }
  void Clear() const { get().Clear(); }

 private:
  struct Holder {
    static constexpr std::string_view kRunState = "event hubs";
    Event<Args...> event;
  };
};

}  // namespace leaf
