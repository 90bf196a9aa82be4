#pragma once
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/function.hpp"
#include "platform/object.hpp"

namespace leaf {

// A multicast callback list. Handlers may add or remove handlers (themselves included) while the
// event is being raised: removed ones are skipped at once, added ones are first called on the
// next raise. Free functions and member functions are identified by what they call, so the same
// pair added twice is two registrations and one Remove takes away one of them (the latest);
// lambdas are removed through the token Add returned. A scene object or component destroyed
// without removing itself is never called again, and its entry goes at the next raise (or, when
// the event is not raised, as more handlers are added): subscribers that come and go leave nothing
// behind.
template <class... Args>
class Event {
 public:
  using Fn = leaf::Function<void(Args...)>;
  using Token = unsigned long;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Token Add(Fn fn) { return Push(Key{nullptr, {}, ++next_token_}, std::move(fn)); }

  // Exactly a function pointer (a captureless lambda goes to the token form above).
  template <class F>
  requires std::is_same_v<F, void (*)(Args...)>
  void Add(F fn) {
    if (fn) Push(KeyOf(fn), fn);
  }

  // A scene object or component is held by a handle, looked at just before each call.
  template <class C>
  void Add(C* target, void (C::*method)(Args...)) {
    if (!target || !method) return;
    Ref<Object> owner;
    if constexpr (std::is_base_of_v<Object, C>) owner = target;
    Push(
        KeyOf(target, method), [target, method](Args... a) { (target->*method)(a...); },
        std::is_base_of_v<Object, C>, owner);
  }

  bool Remove(Token token) { return RemoveKey(Key{nullptr, {}, token}); }
  template <class F>
  requires std::is_same_v<F, void (*)(Args...)>
  bool Remove(F fn) { return fn && RemoveKey(KeyOf(fn)); }
  template <class C>
  bool Remove(C* target, void (C::*method)(Args...)) {
    return target && RemoveKey(KeyOf(target, method));
  }

  void Raise(Args... args) {
    if (entries_.empty()) return;
    ++raising_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      Entry& e = entries_[i];
      if (!e.live) continue;
      if (Gone(e))
        Kill(e);
      else
        e.fn(args...);
    }
    if (--raising_ == 0) Settle();
  }
  void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

  bool empty() const { return size() == 0; }
  size_t size() const {
    size_t n = 0;
    for (auto* list : {&entries_, &added_})
      for (const Entry& e : *list)
        n += e.live && !Gone(e);
    return n;
  }
  // The entries held, destroyed subscribers' not yet dropped included.
  size_t stored() const { return entries_.size() + added_.size() - dead_; }
  void Clear() {
    for (auto& e : entries_)
      Kill(e);
    for (auto& e : added_)
      Kill(e);
    if (raising_ == 0) Settle();
  }

 private:
  struct Key {
    const void* target;
    std::array<unsigned char, 16> callee;
    Token token;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    Fn fn;
    bool live;
    bool owned;         // held for a scene object or component, which may die
    Ref<Object> owner;  // that object
  };
  static bool Gone(const Entry& e) { return e.owned && !e.owner; }

  static Key KeyOf(void (*fn)(Args...)) {
    Key k{nullptr, {}, 0};
    static_assert(sizeof(fn) <= sizeof(k.callee));
    std::memcpy(k.callee.data(), &fn, sizeof(fn));
    return k;
  }
  template <class C>
  static Key KeyOf(C* target, void (C::*method)(Args...)) {
    Key k{target, {}, 0};
    static_assert(sizeof(method) <= sizeof(k.callee));
    std::memcpy(k.callee.data(), &method, sizeof(method));
    return k;
  }

  // While raising, the handler being called lives in entries_, so that vector must not move:
  // additions wait in added_ until the outermost raise is over.
  // Not inlined: every Add of every event would carry its own copy (the page's bytes).
  [[gnu::noinline]] Token Push(Key key, Fn fn, bool owned = false, Ref<Object> owner = nullptr) {
    if (raising_ == 0 && entries_.size() >= sweep_at_) {
      // Now and then, not at every addition: each sweep at least doubles the room before the
      // next, so adding stays cheap however many handlers there are.
      Settle(true);
      sweep_at_ = std::max<size_t>(16, entries_.size() * 2);
    }
    (raising_ ? added_ : entries_).push_back(Entry{key, std::move(fn), true, owned, owner});
    return key.token;
  }

  bool RemoveKey(const Key& key) {
    for (auto* list : {&added_, &entries_}) {
      for (size_t i = list->size(); i-- > 0;) {
        Entry& e = (*list)[i];
        if (e.live && e.key == key) {
          Kill(e);
          if (raising_ == 0) Settle();
          return true;
        }
      }
    }
    return false;
  }

  void Kill(Entry& e) {
    if (!e.live) return;
    e.live = false;
    ++dead_;
  }

  // Takes in what was added while raising and drops the removed entries, and with `sweep` the
  // destroyed subscribers' too.
  void Settle(bool sweep = false) {
    for (auto& e : added_)
      entries_.push_back(std::move(e));
    added_.clear();
    if (dead_ > 0 || sweep)
      std::erase_if(entries_, [](const Entry& e) { return !e.live || Gone(e); });
    dead_ = 0;
  }

  std::vector<Entry> entries_;
  std::vector<Entry> added_;
  size_t dead_ = 0;
  size_t sweep_at_ = 16;
  int raising_ = 0;
  Token next_token_ = 0;
};

}  // namespace leaf
