#pragma once
#include <string>

#include "platform/storage.hpp"

namespace leaf::web {

// The data folder in the browser's local storage: each file is one item "leafnook:<name>".
// Local storage writes are synchronous and durable once setItem returns, so a save made while the
// page is being hidden is really kept. Reads come from memory, filled once at start.
class WebStore final : public MemoryStore {
 public:
  WebStore();
  std::optional<std::string> KeepAside(std::string_view name) override;
  std::string Describe() const override { return "browser local storage"; }

  static constexpr const char* kPrefix = "leafnook:";

 protected:
  bool WriteFile(std::string_view name, std::string_view content) override;
  bool RemoveFile(std::string_view name) override;
};

}  // namespace leaf::web
