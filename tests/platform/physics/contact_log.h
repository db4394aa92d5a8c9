#pragma once
// Records the contacts an object's components receive, as "enter:Other", "exit:Other" and
// "hit:Other", with the last collision kept whole.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace kart::physics_test {

class ContactLog : public Component {
 public:
  std::vector<std::string> events;
  Collision lastCollision;

  void onTriggerEnter(Collider& other) override { events.push_back("enter:" + other.object().name()); }
  void onTriggerExit(Collider& other) override { events.push_back("exit:" + other.object().name()); }
  void onCollisionEnter(const Collision& c) override {
    events.push_back("hit:" + c.other->name());
    lastCollision = c;
  }
  long count(const std::string& e) const { return std::count(events.begin(), events.end(), e); }
};

}  // namespace kart::physics_test
