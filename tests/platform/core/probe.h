#pragma once
// A component that writes each callback it receives into a shared log, for order tests.
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace kart::test {

using Log = std::vector<std::string>;

class Probe : public Component {
 public:
  Probe(Log& log, std::string tag, bool frameHooks = true) : log_(&log), tag_(std::move(tag)), hooks_(frameHooks) {}
  void awake() override { put("awake"); }
  void onEnable() override { put("enable"); }
  void start() override { put("start"); }
  void update() override {
    if (!hooks_) return Component::update();
    put("update");
  }
  void fixedUpdate() override {
    if (!hooks_) return Component::fixedUpdate();
    put("fixed");
  }
  void lateUpdate() override {
    if (!hooks_) return Component::lateUpdate();
    put("late");
  }
  void onDisable() override { put("disable"); }
  void onDestroy() override { put("destroy"); }
  void onApplicationFocus(bool f) override { put(f ? "focus" : "blur"); }
  void put(const std::string& what) { log_->push_back(tag_ + ":" + what); }

 private:
  Log* log_;
  std::string tag_;
  bool hooks_;
};

// Counts how often each entry occurs in a log.
inline int count(const Log& log, const std::string& entry) {
  int n = 0;
  for (auto& e : log) n += e == entry;
  return n;
}

}  // namespace kart::test
