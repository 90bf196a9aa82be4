#pragma once
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace leaf {

template <class Signature>
class Function;

namespace function_detail {
template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};
template <class T>
struct IsFunction : std::false_type {};
template <class S>
struct IsFunction<Function<S>> : std::true_type {};
}  // namespace function_detail

// A callable held by value, as std::function holds it: copied with it, small ones kept inside
// without an allocation. What it leaves out is what each std::function brings to the page for
// every lambda stored in one: a class with seven virtual functions and the run-time type names
// of both. Here each callable type costs two plain functions (call, and copy/move/destroy).
template <class R, class... A>
class Function<R(A...)> {
 public:
  Function() noexcept = default;
  Function(std::nullptr_t) noexcept {}

  template <class F, class D = std::decay_t<F>>
  requires(!std::is_same_v<D, Function> && std::is_invocable_r_v<R, D&, A...>) Function(F&& f) {
    // A null function pointer, or an empty function object, makes an empty Function.
    if constexpr ((std::is_pointer_v<D> && !std::is_function_v<std::remove_reference_t<F>>) ||
                  std::is_member_pointer_v<D> || function_detail::IsStdFunction<D>::value ||
                  function_detail::IsFunction<D>::value) {
      if (!f) return;
    }
    if constexpr (kLocal<D>)
      ::new (static_cast<void*>(store_.local)) D(std::forward<F>(f));
    else
      store_.heap = new D(std::forward<F>(f));
    ops_ = &kOps<D>;
  }

  Function(const Function& o) {
    if (o.ops_) o.ops_->manage(Op::Copy, const_cast<Storage*>(&o.store_), &store_);
    ops_ = o.ops_;
  }
  Function(Function&& o) noexcept { Take(o); }
  ~Function() { Reset(); }

  Function& operator=(const Function& o) {
    if (this != &o) {
      Function copy(o);
      Reset();
      Take(copy);
    }
    return *this;
  }
  Function& operator=(Function&& o) noexcept {
    if (this != &o) {
      Reset();
      Take(o);
    }
    return *this;
  }
  Function& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  template <class F, class D = std::decay_t<F>>
  requires(!std::is_same_v<D, Function> && std::is_invocable_r_v<R, D&, A...>) Function& operator=(
      F&& f) {
    Function made(std::forward<F>(f));
    Reset();
    Take(made);
    return *this;
  }

  explicit operator bool() const noexcept { return ops_ != nullptr; }
  friend bool operator==(const Function& f, std::nullptr_t) noexcept { return !f; }

  // As with std::function, the call is const and the callable may change itself.
  R operator()(A... a) const {
    if (!ops_) std::abort();  // calling an empty one is a fault, never a silent no-op
    return ops_->invoke(const_cast<Storage*>(&store_), std::forward<A>(a)...);
  }

 private:
  enum class Op { Copy, Move, Destroy };
  union Storage {
    void* heap;
    alignas(void*) unsigned char local[3 * sizeof(void*)];
  };
  struct Ops {
    R (*invoke)(Storage*, A&&...);
    void (*manage)(Op, Storage* from, Storage* to);
  };

  template <class D>
  static constexpr bool kLocal =
      sizeof(D) <= sizeof(Storage) &&
      alignof(D) <= alignof(Storage) && std::is_nothrow_move_constructible_v<D>;

  template <class D>
  static D* Get(Storage* s) {
    if constexpr (kLocal<D>)
      return std::launder(reinterpret_cast<D*>(s->local));
    else
      return static_cast<D*>(s->heap);
  }

  template <class D>
  static R Invoke(Storage* s, A&&... a) {
    if constexpr (std::is_void_v<R>)
      std::invoke(*Get<D>(s), std::forward<A>(a)...);
    else
      return std::invoke(*Get<D>(s), std::forward<A>(a)...);
  }

  template <class D>
  static void Manage(Op op, Storage* from, Storage* to) {
    if constexpr (kLocal<D>) {
      D* f = Get<D>(from);
      if (op == Op::Copy) {
        ::new (static_cast<void*>(to->local)) D(*f);
      } else if (op == Op::Move) {
        ::new (static_cast<void*>(to->local)) D(std::move(*f));
        f->~D();
      } else {
        f->~D();
      }
    } else {
      if (op == Op::Copy)
        to->heap = new D(*Get<D>(from));
      else if (op == Op::Move)
        to->heap = from->heap;
      else
        delete Get<D>(from);
    }
  }

  template <class D>
  static constexpr Ops kOps{&Invoke<D>, &Manage<D>};

  void Take(Function& o) noexcept {
    if (o.ops_) o.ops_->manage(Op::Move, &o.store_, &store_);
    ops_ = o.ops_;
    o.ops_ = nullptr;
  }
  void Reset() noexcept {
    if (ops_) ops_->manage(Op::Destroy, &store_, nullptr);
    ops_ = nullptr;
  }

  Storage store_;
  const Ops* ops_ = nullptr;
};

}  // namespace leaf
