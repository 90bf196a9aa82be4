#include "platform/tabs.hpp"

#include "platform/app.hpp"
#include "platform/storage.hpp"

namespace leaf {

// The store held read-only is the whole of it: one flag, which cannot disagree with itself.
bool Tabs::Elsewhere() {
  return App::Current().data().read_only();
}

void Tabs::SetElsewhere(bool elsewhere) {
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
