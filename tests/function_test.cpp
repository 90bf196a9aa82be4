/*
 * Checks leaf::Function's ownership of the callable it holds, its empty state and its passing of
 * arguments and results. A callable that counts its live copies and its own calls goes through
 * copy, move and assignment, once small and once large, so both ways of storing it meet the same
 * expectations.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/function.hpp"

namespace {

using leaf::Function;

// Counts the copies of itself alive; `Size` bytes of payload decide whether a Function keeps it
// inside or on the heap.
template <size_t Size>
struct Tracked {
  std::shared_ptr<int> alive;
  std::array<char, Size> payload{};
  int calls = 0;

  explicit Tracked(std::shared_ptr<int> a) : alive(std::move(a)) { ++*alive; }
  Tracked(const Tracked& o) : alive(o.alive), payload(o.payload), calls(o.calls) { ++*alive; }
  // Copies the shared pointer instead of moving it, because the moved-from object's destructor
  // still has to lower the counter.
  Tracked(Tracked&& o) noexcept : alive(o.alive), payload(o.payload), calls(o.calls) { ++*alive; }
  ~Tracked() { --*alive; }
  // The last digit is the number of calls on this copy, so a result shows whose state was used.
  int operator()(int x) { return x * 10 + ++calls; }
};

template <size_t Size>
void CopiesMovesAndDestroysEachCallableOnce() {
  SCOPED_TRACE(Size);
  auto alive = std::make_shared<int>(0);
  {
    Function<int(int)> f = Tracked<Size>(alive);
    EXPECT_EQ(*alive, 1);
    EXPECT_EQ(f(1), 11);
    Function<int(int)> copy = f;  // its own state from here on
    EXPECT_EQ(*alive, 2);
    EXPECT_EQ(copy(2), 22);
    // Second call on f gives 30 + 2; the call on copy has not advanced f's count.
    EXPECT_EQ(f(3), 32);
    Function<int(int)> moved = std::move(f);
    EXPECT_FALSE(f);
    EXPECT_EQ(*alive, 2);
    EXPECT_EQ(moved(4), 43);
    copy = moved;
    EXPECT_EQ(*alive, 2);
    // The assignment took over a count of 3, so this is call four: 50 + 4.
    EXPECT_EQ(copy(5), 54);
    moved = nullptr;
    EXPECT_EQ(*alive, 1);
    copy = [](int x) { return -x; };
    EXPECT_EQ(*alive, 0);
    EXPECT_EQ(copy(6), -6);
    copy = Tracked<Size>(alive);
    EXPECT_EQ(*alive, 1);
  }
  EXPECT_EQ(*alive, 0);
}

TEST(FunctionTest, CopiesMovesAndDestroysEachCallableOnce) {
  CopiesMovesAndDestroysEachCallableOnce<1>();    // kept inside
  CopiesMovesAndDestroysEachCallableOnce<200>();  // on the heap
}

int Twice(int x) {
  return 2 * x;
}

TEST(FunctionTest, EmptyOnesAndWhatTheyAreMadeFrom) {
  // A typed null pointer, so that the conversion from a function pointer is tested and not the one
  // from nullptr.
  int (*null_pointer)(int) = nullptr;
  const Function<int(int)> empties[] = {Function<int(int)>(), nullptr, null_pointer,
                                        std::function<int(int)>(), Function<int(int)>()};
  for (const auto& f : empties) {
    EXPECT_FALSE(f);
    EXPECT_TRUE(f == nullptr);
  }
  const Function<int(int)> from_function = Twice, from_std = std::function<int(int)>(Twice);
  EXPECT_TRUE(from_function != nullptr);
  EXPECT_EQ(from_function(4), 8);
  EXPECT_EQ(from_std(5), 10);
  // The call runs in a child process, so the test itself survives it.
  EXPECT_DEATH(empties[0](1), "");
}

TEST(FunctionTest, ArgumentsAndResultsPassAsDeclared) {
  Function<void(std::string&)> append = [](std::string& s) {
    s += "!";
    return s.size();  // a result the signature drops
  };
  std::string text = "hi";
  append(text);
  EXPECT_EQ(text, "hi!");

  Function<std::unique_ptr<int>(std::unique_ptr<int>)> pass = [](std::unique_ptr<int> p) {
    ++*p;
    return p;
  };
  EXPECT_EQ(*pass(std::make_unique<int>(41)), 42);

  // The division is done in int first: 7 / 2 is 3, which then widens to 3.0.
  Function<double(int)> widened = [](int x) { return x / 2; };
  EXPECT_EQ(widened(7), 3.0);
}

}  // namespace
