#pragma once
// A scene drawn by the real GL renderer on SDL's off-screen driver, read back as pixels, with the
// screen centres of its named UI objects. The PNGs stay in the test's working folder for a look.
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "scenes/scene_catalog.h"

namespace kart {

struct Rgb {
  int r, g, b;
};
std::ostream& operator<<(std::ostream& o, Rgb c);

struct Shot {
  bool skipped = false;
  int width = 0, height = 0;
  std::vector<unsigned char> px;
  std::function<Vec2(const std::string&)> centre;  // screen centre of a named UI object (the first of that name)
  std::map<std::string, std::string> captions;      // text of each button's caption, by button name
  Rgb at(Vec2 p) const;
};

// Draws scene `scene` after `frames` frames, with `before` run on an English store first and
// `during` on the third frame.
Shot shoot(const std::string& name, std::function<void(Store&)> before, std::function<void(World&)> during, int frames = 40,
           int scene = kMenuScene);

#define SHOOT_OR_SKIP(shot)                                                        \
  if ((shot).skipped) GTEST_SKIP() << "no off-screen GL context on this machine"; \
  ASSERT_EQ((shot).width, 1280);                                                   \
  ASSERT_EQ((shot).height, 720)

}  // namespace kart
