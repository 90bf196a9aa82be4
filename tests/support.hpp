/*
 * Builds an App on a ManualClock set to kStart and steps it by hand: AppTest makes one in its
 * constructor, Reset replaces it, and Frames ticks it at a fixed step. Probes given the same
 * vector write to it in call order, so hooks of several objects can be compared. RunCommand stands
 * apart from the App and runs a shell command to its end.
 */
#pragma once
// Shared test fixtures: a fresh App on a manual clock, and a component that writes down every
// hook it receives.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/app.hpp"
#include "platform/game_object.hpp"

namespace leaf::test {

inline constexpr int64_t kStart = 1797933600000;  // 2026-12-22T10:00:00Z

// An empty folder of this test's own ("leafnook-<kind>-<pid>-<test name>"), made anew.
inline std::filesystem::path FreshTempDir(const char* kind) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() /
                 (std::string("leafnook-") + kind + "-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Clears what an earlier run left. Nothing exists at the path on return, so its user creates the
  // folder.
  fs::remove_all(dir);
  return dir;
}

class AppTest : public ::testing::Test {
 protected:
  AppTest() { Reset(); }

  void Reset(std::unique_ptr<DataStore> data = nullptr) {
    // The old App is destroyed before the new one is built, so two never live at once; references
    // from app() end here.
    app_.reset();
    AppOptions o;
    o.clock = std::make_unique<ManualClock>(WallTime{kStart, 0});
    o.data = std::move(data);
    app_ = std::make_unique<App>(std::move(o));
  }
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i)
      app_->Tick(dt);
  }
  App& app() { return *app_; }

  std::unique_ptr<App> app_;
};

// Appends "<object>:<Hook>" to a shared journal.
class Probe : public Component {
 public:
  explicit Probe(std::vector<std::string>* journal, int order = 0)
      : journal_(journal), order_(order) {}
  int CreationOrder() const override { return order_; }

  std::function<void()> on_update;

 protected:
  void Note(const char* hook) { journal_->push_back(gameObject().name() + ":" + hook); }
  void OnCreate() override { Note("Create"); }
  void OnEnable() override { Note("Enable"); }
  void OnStart() override { Note("Start"); }
  void OnUpdate() override {
    Note("Update");
    if (on_update) on_update();
  }
  void OnLateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("Disable"); }
  void OnDestroy() override { Note("Destroy"); }
  void OnAppQuit() override { Note("Quit"); }
  void OnAppPause(bool p) override { Note(p ? "Pause" : "Resume"); }
  void OnAppFocus(bool f) override { Note(f ? "Focus" : "Blur"); }

 private:
  // Not owned: the vector must outlive the probe, since OnDestroy still writes to it.
  std::vector<std::string>* journal_;
  int order_;
};

// A shell command's exit status, standard output, and standard error through the file `err`.
struct CommandResult {
  int status = -1;
  std::string out, err;
};
inline CommandResult RunCommand(const std::string& command, const std::filesystem::path& err) {
  CommandResult r;
  FILE* p = popen((command + " 2>" + err.string()).c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    r.out.append(buf, n);
  // The pipe is read to its end first, then pclose waits for the exit, so the error file is
  // complete when read below. A command ended by a signal gives -1.
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream e(err, std::ios::binary);
  std::stringstream s;
  s << e.rdbuf();
  r.err = s.str();
  return r;
}

}  // namespace leaf::test
