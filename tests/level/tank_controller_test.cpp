// Tanks: aiming, the 1 s delay after the kart enters the range, the 4 s reload clock that runs
// from the tank's first frame, and the end of reloading once the race is over.
#include <gtest/gtest.h>

#include <vector>

#include "hazard_fixture.h"
#include "level/tank_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/sphere_collider.h"

namespace kart::test {
namespace {

// A tank built by hand, with turret, barrel and spawn point nested so that turning the turret
// carries the rest along. Tests give run() a list of events timed from the tank's first frame, and
// it returns the times of the shots, recognised by a new play of the tank's sound. shells() counts
// the bullets in the world as a second, independent measure.
class TankTest : public HazardTest {
 public:
  struct Event {
    double at;
    enum { Enter, Leave, RaceOver } what;
  };

 protected:
  void SetUp() override {
    addKart({0, 0.5f, 20});
    auto t = std::make_unique<SceneObject>("TankCtrl");
    auto& range = t->addComponent<SphereCollider>();
    range.isTrigger = true;
    range.radius = 5;  // far from the kart: the tests enter and leave by hand
    sound = &t->addComponent<AudioSource>();
    head = &t->createChild("Turret");
    head->transform().setLocalPosition({0, 2, 0});
    muzzle = &head->createChild("Barrel");
    muzzle->transform().setLocalPosition({0, 0, 0.5f});
    SceneObject& spawn = muzzle->createChild("Spawn");
    spawn.transform().setLocalPosition({0, 0, 3});
    tank = &t->addComponent<TankController>();
    tank->head = head;
    tank->muzzle = muzzle;
    tank->spawn = &spawn;
    tank->kart = kart;
    // The recipe only names the new object, and shells() counts by that name.
    tank->bullet = [](SceneObject& s) { s.setName("Shell"); };
    tankObject = &world.add(std::move(t));
    step();  // the tank's first frame: loaded, reload clock running
    t0 = now();
  }
  int shells() {
    int n = 0;
    for (std::size_t i = 0; i < world.rootCount(); ++i) n += world.root(i).name() == "Shell";
    return n;
  }
  // Runs until `until` seconds after the tank's first frame, applying the events on the way,
  // and returns the times of the shots fired.
  std::vector<double> run(std::vector<Event> events, double until) {
    std::vector<double> shots;
    std::size_t next = 0;
    // The margin of 1e-9 absorbs rounding in the summed frame times, which could otherwise add a
    // frame or apply an event one frame late.
    while (now() - t0 < until - 1e-9) {
      // Only the next event is looked at, so the list must be in order of time. Several events
      // that are due together are all applied before the frame.
      while (next < events.size() && now() - t0 >= events[next].at - 1e-9) {
        const Event& e = events[next++];
        if (e.what == Event::Enter) world.deliverTriggerEnter(*tankObject, *kartCollider);
        else if (e.what == Event::Leave) world.deliverTriggerExit(*tankObject, *kartCollider);
        else race->isWin = true;
      }
      const int before = sound->plays();
      step();
      if (sound->plays() != before) shots.push_back(now() - t0);
    }
    return shots;
  }

  SceneObject* tankObject = nullptr;
  TankController* tank = nullptr;
  SceneObject* head = nullptr;
  SceneObject* muzzle = nullptr;
  AudioSource* sound = nullptr;
  double t0 = 0;
};

TEST_F(TankTest, TurretTurnsOnlyAboutTheVerticalAndTheBarrelPointsAtTheKart) {
  for (Vec3 at : {Vec3(10, 5, 10), Vec3(-20, 0.5f, 3), Vec3(0, -3, -15)}) {
    kart->transform().setPosition(at);
    step();
    const Vec3 turret = head->transform().forward();
    EXPECT_NEAR(turret.y, 0, 1e-4f);
    // The height is taken out for the turret, which only turns sideways, while the barrel is
    // compared with the full direction. A dot product above 0.999 means less than about 2.6
    // degrees off.
    const Vec3 flat = glm::normalize(Vec3(at.x, 0, at.z) - Vec3(head->transform().position().x, 0, head->transform().position().z));
    EXPECT_GT(glm::dot(turret, flat), 0.999f);
    const Vec3 toKart = glm::normalize(kart->transform().position() - muzzle->transform().position());
    EXPECT_GT(glm::dot(muzzle->transform().forward(), toKart), 0.999f);
  }
}

struct Schedule {
  const char* what;
  std::vector<TankTest::Event> events;
  std::vector<double> shots;  // seconds after the tank's first frame
};

class TankSchedule : public TankTest, public ::testing::WithParamInterface<Schedule> {};

TEST_P(TankSchedule, ShotsCome1SecondAfterEnteringThenOnTheTanksOwnReloadClock) {
  const Schedule& c = GetParam();
  const std::vector<double> shots = run(c.events, 10.0);
  // The loop below indexes the expected shots by the number of actual ones, so differing sizes
  // have to stop the test here.
  ASSERT_EQ(shots.size(), c.shots.size()) << c.what;
  for (std::size_t i = 0; i < shots.size(); ++i) EXPECT_NEAR(shots[i], c.shots[i], 0.03) << c.what << " shot " << i;
  EXPECT_EQ(shells(), static_cast<int>(c.shots.size()));
}

using E = TankTest::Event;
// The reload clock ticks at 4 and 8 s, whoever is in range. Entering at 0.5 fires at 1.5, then on
// both ticks. Entering at 3.5 fires at 4.5, as the tank is still loaded, and the next shell comes
// at 8. After leaving at 2.0 and returning at 2.5 the delay ends at 3.5, but the tank is empty
// until 4. With the race over at 4.5, the loaded shell goes at 6 and the tick at 8 brings no
// other.
INSTANTIATE_TEST_SUITE_P(
    Cases, TankSchedule,
    ::testing::Values(Schedule{"stays in range", {{0.5, E::Enter}}, {1.5, 4.0, 8.0}},
                      Schedule{"enters just before a tick", {{3.5, E::Enter}}, {4.5, 8.0}},
                      Schedule{"leaves before the delay is up", {{0.5, E::Enter}, {1.2, E::Leave}}, {}},
                      Schedule{"comes back within one reload", {{0.5, E::Enter}, {2.0, E::Leave}, {2.5, E::Enter}}, {1.5, 4.0, 8.0}},
                      Schedule{"leaving stops the attack at once", {{0.5, E::Enter}, {2.0, E::Leave}}, {1.5}},
                      Schedule{"race over while loaded: one last shot", {{4.5, E::RaceOver}, {5.0, E::Enter}}, {6.0}}));

TEST_F(TankTest, AfterTheRaceTheTankKeepsAiming) {
  race->isWin = true;
  runSeconds(5);
  kart->transform().setPosition({30, 0.5f, 0});
  // One frame is enough: the turret points at the kart's new place at once and does not turn there
  // gradually.
  step();
  EXPECT_GT(head->transform().forward().x, 0.99f);
}

TEST_F(TankTest, FiringVolumeFollowsTheSoundSetting) {
  EXPECT_FLOAT_EQ(sound->volume, 1.2f);  // "Sound" 100
}

}  // namespace
}  // namespace kart::test
