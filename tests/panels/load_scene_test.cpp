// The loading screen: the picture cycle, a direct load behind the bar, and the replay path
// through the menu back into the race.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "panels/kart_introes.h"
#include "panels/load_scene.h"
#include "platform/core/scene_registry.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_builder.h"
#include "saved/saved_keys.h"

namespace kart::test {
namespace {

struct StartCounter : Component {
  int* starts = nullptr;
  void start() override { ++*starts; }
};

// Two stub scenes of three build stages each; every scene holds an inactive loader of its own
// (the menu's with id 1, the race's with id 2) on a canvas of its own.
class Loader : public ::testing::Test {
 protected:
  Loader() {
    world.setStore(&store);
    world.setSceneRegistry(&registry);
    addScene(0, "main", 1, &menuStarts);
    addScene(1, "race", 2, &raceStarts);
  }
  ~Loader() override { world.clear(); }

  void addScene(int index, const char* name, std::uint8_t loaderId, int* starts) {
    SceneRecipe r;
    r.name = name;
    r.stages.push_back([this, name, loaderId](SceneBuild& b) {
      SceneObject& screen = b.root(std::string("Loading ") + name);
      screen.addComponent<Canvas>().sortOrder = 10;
      screen.setActive(false);
      auto& load = screen.addComponent<LoadScene>();
      load.id = loaderId;
      load.introes = {Sprite{"intro0"}, Sprite{"intro1"}, Sprite{"intro2"}};
      load.intro = &ui::image(ui::fill(screen, "Intro"), {});
      load.progressBar = &ui::imageRect(screen, {.name = "Bar"}, {.fillMethod = FillMethod::Horizontal, .fillAmount = 0});
    });
    r.stages.push_back([starts](SceneBuild& b) { b.root("Main Camera").addComponent<StartCounter>().starts = starts; });
    r.stages.push_back([name](SceneBuild& b) { b.root(std::string("Level ") + name); });
    registry.add(index, std::move(r));
  }
  void open(int scene) {
    world.loadScene(scene);
    world.flushSceneLoad();
    world.runFrame(0.02);
    menuStarts = raceStarts = 0;
  }
  // The loader of the current scene (inactive objects are not found by name).
  LoadScene& loader() {
    LoadScene* found = nullptr;
    for (std::size_t r = 0; r < world.rootCount(); ++r)
      if (auto* l = world.root(r).getComponent<LoadScene>(); l && !world.root(r).activeSelf()) found = l;
    return *found;
  }
  int loaders() {
    int n = 0;
    for (std::size_t r = 0; r < world.rootCount(); ++r) n += world.root(r).getComponent<LoadScene>() != nullptr;
    return n;
  }

  MemoryStore store;
  SceneRegistry registry;
  World world;
  int menuStarts = 0, raceStarts = 0;
};

TEST_F(Loader, EachActivationShowsTheStoredPictureAndAdvancesTheCounter) {
  struct Case {
    bool present;
    int stored;
    const char* shown;
    int next;
  } cases[] = {{false, 0, "intro0", 1}, {true, 1, "intro1", 2}, {true, 2, "intro2", 0},
               {true, 7, "intro0", 1},  {true, -3, "intro0", 1}};
  for (const Case& c : cases) {
    open(0);
    store.deleteAll();
    if (c.present) store.setInt(saved::LoadScene, c.stored);
    LoadScene& l = loader();
    l.object().setActive(true);
    world.runFrame(0.02);
    EXPECT_EQ(l.intro->sprite.name, c.shown) << c.stored;
    EXPECT_EQ(store.getInt(saved::LoadScene), c.next) << c.stored;
  }
  // From a fresh store, four loads in a row come back to the first picture.
  store.deleteAll();
  std::vector<std::string> shown;
  for (int n = 0; n < 4; ++n) {
    open(0);
    LoadScene& l = loader();
    l.object().setActive(true);
    world.runFrame(0.02);
    shown.push_back(l.intro->sprite.name);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"intro0", "intro1", "intro2", "intro0"}));
}

TEST_F(Loader, ThePicturesShowTheKartChosenWhenTheScreenComesUp) {
  struct Case {
    bool present;
    int kart;
    const char* shown;
  } cases[] = {{false, 0, "intro1_0"}, {true, 1, "intro1_1"}, {true, 2, "intro1_2"}, {true, 3, "intro1_0"}, {true, -1, "intro1_0"}};
  for (const Case& c : cases) {
    open(0);
    store.deleteAll();
    LoadScene& l = loader();
    l.object().addComponent<KartIntroes>().loader = &l;
    // Chosen in the shop after the menu was built, before Play.
    if (c.present) store.setInt(saved::Kart, c.kart);
    store.setInt(saved::LoadScene, 1);
    l.object().setActive(true);
    world.runFrame(0.02);
    EXPECT_EQ(l.intro->sprite.name, c.shown) << c.kart;
    EXPECT_EQ(store.getInt(saved::LoadScene), 2) << "the cycle goes on as before";
  }
}

// A renderer that captures whatever it is asked to, where it can, and remembers the names.
struct CapturingRenderer : Renderer {
  bool canCapture = true;
  std::set<std::string> shots;
  std::vector<std::string> asked;
  void render(const World&, RenderSize, RenderSize, double) override {}
  bool readFrame(Image&) override { return false; }
  bool capture(const World&, const Camera&, const std::string& sprite, float aspect) override {
    asked.push_back(sprite);
    EXPECT_FLOAT_EQ(aspect, 16.0f / 9.0f) << "the screen fits its pictures as 16:9";
    if (canCapture) shots.insert(sprite);
    return canCapture;
  }
  bool captured(const std::string& sprite) const override { return shots.count(sprite) > 0; }
};

// The pictures are the game's own captures: the garage as the screen comes up in the menu, the
// kart on the track and a stretch as the last race took them; one not taken yet shows another,
// and without any capture the livery's illustrations stand in.
TEST_F(Loader, ThePicturesAreCapturesOfTheGameWhereThereAreAny) {
  struct Case {
    const char* what;
    bool garageCamera, canCapture;
    std::set<std::string> before;  // captured by an earlier race
    std::vector<std::string> shown;
  } cases[] = {
      {"a first Play", true, true, {}, {"shot_garage", "shot_garage", "shot_garage"}},
      {"after a race", true, true, {"shot_kart", "shot_stretch"}, {"shot_kart", "shot_garage", "shot_stretch"}},
      {"the race's replay screen", false, true, {"shot_kart", "shot_stretch"}, {"shot_kart", "shot_kart", "shot_stretch"}},
      {"a renderer that cannot capture", true, false, {}, {"intro0_2", "intro1_2", "intro2_2"}},
  };
  for (const Case& c : cases) {
    open(0);
    store.deleteAll();
    store.setInt(saved::Kart, 2);
    CapturingRenderer renderer;
    renderer.canCapture = c.canCapture;
    renderer.shots = c.before;
    world.setService<Renderer>(&renderer);
    SceneObject& garage = world.createObject("Garage camera");
    LoadScene& l = loader();
    auto& pictures = l.object().addComponent<KartIntroes>();
    pictures.loader = &l;
    if (c.garageCamera) pictures.garage = &garage.addComponent<Camera>();
    l.object().setActive(true);
    world.runFrame(0.02);
    std::vector<std::string> shown;
    for (const Sprite& p : l.introes) shown.push_back(p.name);
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(renderer.asked, c.garageCamera ? std::vector<std::string>{"shot_garage"} : std::vector<std::string>{}) << c.what;
    world.setService<Renderer>(nullptr);
  }
}

TEST_F(Loader, MenuLoaderFillsTheBarWithTheRaceLoadAndGoesWithTheMenu) {
  open(0);
  LoadScene& l = loader();
  // What each drawn frame shows of the bar.
  struct DrawnBar : FrameHooks {
    Ref<UiImage> bar;
    std::vector<float> fill;
    void draw(World&) override {
      if (bar) fill.push_back(bar->fillAmount);
    }
  } drawn;
  drawn.bar = l.progressBar;
  world.addHooks(&drawn);
  l.object().setActive(true);
  for (int n = 0; n < 5; ++n) world.runFrame(0.02);
  world.removeHooks(&drawn);
  EXPECT_EQ(drawn.fill, (std::vector<float>{0.0f, 1.0f / 3, 2.0f / 3})) << "one build stage a frame";
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_EQ(world.find("Level main"), nullptr);
  EXPECT_EQ(loaders(), 1) << "only the race's own loader is left";
  EXPECT_EQ(store.getInt(saved::LoadScene), 1);
}

TEST_F(Loader, ReplayPassesThroughTheMenuAndStaysOnTopUntilTheRaceIsBack) {
  open(1);
  LoadScene& l = loader();
  Ref<SceneObject> screen(&l.object());
  l.progressBar->fillAmount = 0.25f;
  l.object().setActive(true);
  struct Frame {
    int scene;
    float fill;
    bool screenShown;
  };
  std::vector<Frame> seen;
  for (int n = 0; n < 12; ++n) {
    world.runFrame(0.02);
    seen.push_back({world.activeSceneIndex(), screen ? screen->getComponent<LoadScene>()->progressBar->fillAmount : -1,
                    screen && screen->activeInHierarchy()});
  }
  // Three frames of menu build with the bar still; one menu frame starting the race load; the
  // race builds over three frames; the screen goes at the end of the first race frame.
  const std::vector<std::pair<int, float>> expected = {
      {1, 0.25f}, {1, 0.25f}, {0, 0.25f}, {0, 0.25f}, {0, 1.0f / 3}, {1, 2.0f / 3}, {1, -1},
  };
  for (std::size_t n = 0; n < expected.size(); ++n) {
    EXPECT_EQ(seen[n].scene, expected[n].first) << "frame " << n;
    EXPECT_FLOAT_EQ(seen[n].fill, expected[n].second) << "frame " << n;
    EXPECT_EQ(seen[n].screenShown, expected[n].second >= 0) << "frame " << n;
  }
  EXPECT_EQ(menuStarts, 1) << "the menu's start-up ran once in between";
  EXPECT_EQ(raceStarts, 1);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_EQ(world.find("Level main"), nullptr);
  EXPECT_EQ(loaders(), 1) << "the race's new loader, inactive";
  EXPECT_FALSE(loader().object().activeSelf());
  EXPECT_EQ(store.getInt(saved::LoadScene), 1) << "one step per activation";
}

}  // namespace
}  // namespace kart::test
