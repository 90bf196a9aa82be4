#pragma once
// The game through the automation driver on its own data folder, as QA plays it.
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "automation/driver.hpp"
#include "automation/game_commands.hpp"
#include "state/configuration.hpp"
#include "state/saves.hpp"
#include "support.hpp"

namespace leaf::automation {

namespace fs = std::filesystem;
using nlohmann::json;

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::FreshTempDir("game");
    Start(*ParseIso8601("2026-12-22T10:00:00+03:00"));
  }
  void TearDown() override {
    driver_.reset();
    fs::remove_all(dir_);
  }
  void Start(WallTime clock) {
    driver_.reset();  // like a killed process: nothing more is written
    DriverOptions o;
    AddGameCommands(o.commands);
    o.data_dir = dir_;
    o.clock = clock;
    o.boot = [this](App& app) {
      BootGameForDriver(app);
      if (on_boot_) on_boot_();  // before the first frame: hooks into the new run
    };
    driver_ = std::make_unique<Driver>(
        o, [this](std::string_view s) { out_ += std::string(s) + "\n"; },
        [this](std::string_view s) { err_ += std::string(s) + "\n"; });
    // Most tests play the room without the guide; a tutorial test keeps it.
    if (!with_tutorial_) {
      ASSERT_EQ(driver_->RunText("debug tutorial-step -1"), "");
    }
  }
  // A restart on the same data, the wall clock `seconds` later than now.
  void Restart(double seconds = 0) {
    WallTime t = Time::Now();
    t.unix_ms += static_cast<int64_t>(seconds * 1000);
    Start(t);
  }
  void Do(const std::string& script) {
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line))
      ASSERT_EQ(driver_->RunText(line), "") << line;
  }
  json State() { return json::parse(driver_->State().dump()); }

  bool with_tutorial_ = false;
  std::function<void()> on_boot_;
  fs::path dir_;
  std::unique_ptr<Driver> driver_;
  std::string out_, err_;
};

}  // namespace leaf::automation
