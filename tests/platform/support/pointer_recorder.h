#pragma once
// A component that writes down the pointer events it gets, as "NAME down 3", "NAME up 3",
// "NAME drag 3" (the object's name and the pointer id), for tests of who receives a press.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace kart::testing {

class PointerRecorder : public Component {
 public:
  explicit PointerRecorder(std::vector<std::string>& log) : log_(&log) {}
  void onPointerDown(const PointerEvent& e) override { log_->push_back(name() + " down " + std::to_string(e.pointerId)); }
  void onPointerUp(const PointerEvent& e) override { log_->push_back(name() + " up " + std::to_string(e.pointerId)); }
  void onDrag(const PointerEvent& e) override { log_->push_back(name() + " drag " + std::to_string(e.pointerId)); }

 private:
  std::vector<std::string>* log_;
};

}  // namespace kart::testing
