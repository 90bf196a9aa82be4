#include "platform/tabs.hpp"

#include "platform/app.hpp"
#include "platform/storage.hpp"

namespace leaf {
namespace {
struct TabsState {
  bool elsewhere = false;
};
}  // namespace

bool Tabs::Elsewhere() {
  return Context<TabsState>().elsewhere;
}

void Tabs::SetElsewhere(bool elsewhere) {
  Context<TabsState>().elsewhere = elsewhere;
  App::Current().data().SetReadOnly(elsewhere);
}

void Tabs::PlayHere() {
  if (auto& backend = Backend()) backend();
}

leaf::Function<void()>& Tabs::Backend() {
  static leaf::Function<void()> backend;
  return backend;
}

}  // namespace leaf
