// Languages: the tables, first runs from the system language, switching, the clearing passes
// and the panel's title and check mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/language_tables.h"
#include "panels/panel_language.h"
#include "platform/core/scene_registry.h"
#include "platform/core/world.h"
#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_layout.h"
#include "platform/store/memory_store.h"
#include "platform/ui/system_language.h"
#include "platform/ui/ui_elements.h"
#include "saved/saved_keys.h"

namespace kart::test {
namespace {

// Checks the language tables and then runs a one-stage menu scene to see how a language choice
// reaches the store. A table entry is one string with its texts joined by semicolons, and split()
// cuts it into the items that the tests compare with the L_ and A_ keys. In the scene tests,
// boot() loads the menu, whose start-up either rewrites the texts of a stored language or picks
// one from the system language. SetLanguage() with a valid index stores the choice and reloads the
// menu, so the start-up runs again and this time finds the key. A reload builds a new panel, which
// is why the tests reach it through the fixture's pointer.
std::vector<std::string> split(const std::string& entry) {
  std::vector<std::string> items(1);
  for (char c : entry) {
    if (c == ';') items.emplace_back();
    else items.back() += c;
  }
  return items;
}

// What the menu's start-up does with the language before it reads any text.
struct MenuStartUp : Component {
  PanelLanguage* panel = nullptr;
  int* starts = nullptr;
  void start() override {
    ++*starts;
    // A stored language takes the path without a reload, which keeps the reload after
    // SetLanguage() from causing another one. Without the key, an index of 0 counts as no
    // translated language, and 0 is stored directly with no reload.
    if (store().hasKey(saved::Language)) panel->SetNewWords();
    else if (int k = PanelLanguage::indexOfSystemLanguage(input().systemLanguage)) panel->SetLanguage(k);
    else store().setInt(saved::Language, 0);
  }
};

// A menu scene with the start-up and an inactive language panel: title, close button, and the
// eight language buttons with their check marks.
class Languages : public ::testing::Test {
 protected:
  Languages() {
    world.setStore(&store);
    world.setSceneRegistry(&registry);
    SceneRecipe menu;
    menu.name = "main";
    // Runs again at every reload, so it both counts the builds and points the fixture at the
    // newest panel.
    menu.stages.push_back([this](SceneBuild& b) {
      ++builds;
      SceneObject& panelObject = b.root("PanelLanguage");
      // The panel starts hidden, so its title and check marks stay as built until a test activates
      // it.
      panelObject.setActive(false);
      auto& title = panelObject.createChild("Title").addComponent<UiText>();
      title.text = "Language";
      // Title and close button take child positions 0 and 1, so the button of language k is child
      // k + 2, as checkedButton() expects.
      panelObject.createChild("Close");
      for (int k = 0; k < PanelLanguage::kLanguageCount; ++k)
        panelObject.createChild("Language" + std::to_string(k)).createChild("Check").setActive(false);
      panel = &panelObject.addComponent<PanelLanguage>();
      panel->text = &title;
      auto& startUp = b.root("Main Camera").addComponent<MenuStartUp>();
      startUp.panel = panel;
      startUp.starts = &starts;
    });
    registry.add(0, std::move(menu));
  }
  // Drops the scene while the store, the registry and the counters it points to are still alive.
  ~Languages() override { world.clear(); }

  // Loads the menu and resets the build counter before any frame runs, so from then on builds
  // counts reloads alone. The two frames let the start-up run and a reload it asks for complete.
  void boot() {
    world.loadScene(0);
    world.flushSceneLoad();
    builds = 0;
    frames(2);
  }
  void frames(int n) {
    for (int k = 0; k < n; ++k) world.runFrame(0.02);
  }
  SceneObject& panelObject() { return panel->object(); }
  // Returns the language whose mark is active, or -1 if none is; a second active mark fails the
  // test on the spot.
  int checkedButton() {
    int found = -1;
    for (int k = 0; k < PanelLanguage::kLanguageCount; ++k)
      if (panelObject().child(static_cast<std::size_t>(k + 2)).child(0).activeSelf()) {
        EXPECT_EQ(found, -1) << "one check mark only";
        found = k;
      }
    return found;
  }
  // Every key of the store but "Language".
  std::size_t textKeys() { return store.entries().size() - (store.hasKey(saved::Language) ? 1 : 0); }
  // Takes a translated language, 1 or higher. English is 0 and has no table row, so language 5 is
  // found in row 4.
  void expectLanguageTexts(int language) {
    const auto r = static_cast<std::size_t>(language - 1);
    auto words = split(language_tables::languages[r]);
    auto goals = split(language_tables::achievements[r]);
    for (std::size_t n = 0; n < words.size(); ++n)
      EXPECT_EQ(store.getString(saved::textKey(static_cast<int>(n))), words[n]) << language << " L_" << n;
    for (std::size_t n = 0; n < goals.size(); ++n)
      EXPECT_EQ(store.getString(saved::achievementKey(static_cast<int>(n))), goals[n]) << language << " A_" << n;
    // The loops above would miss keys left over from another language; comparing the total catches
    // them.
    EXPECT_EQ(textKeys(), words.size() + goals.size());
  }

  MemoryStore store;
  SceneRegistry registry;
  World world;
  PanelLanguage* panel = nullptr;
  int builds = 0;
  int starts = 0;
};

// An entry gives one item more than it has semicolons, so a missing or doubled separator changes
// the count, and two in a row also give an empty item.
TEST(LanguageTables, EveryLanguageHas44TextsAnd11DescriptionsNoneEmpty) {
  for (std::size_t r = 0; r < language_tables::kTranslatedLanguages; ++r) {
    auto words = split(language_tables::languages[r]);
    auto goals = split(language_tables::achievements[r]);
    EXPECT_EQ(words.size(), static_cast<std::size_t>(saved::TextCount)) << r;
    EXPECT_EQ(goals.size(), static_cast<std::size_t>(saved::AchievementCount)) << r;
    for (auto& w : words) EXPECT_FALSE(w.empty()) << r;
    for (auto& g : goals) EXPECT_FALSE(g.empty()) << r;
  }
  // Single texts picked from the start, middle and end of the entries, to catch items that have
  // shifted while the count stayed right.
  struct Spot {
    int language;
    bool achievement;
    int n;
    const char* text;
  } spots[] = {
      {1, false, 0, "Играть"},
      {1, false, 43, "Хотите посетить Google Play и узнать о других моих играх?"},
      {2, false, 8, "錯誤連接到互聯網"},
      {2, true, 10, "完全控制點900"},
      {3, false, 22, "キロ/ hの"},
      {3, false, 37, "レポートを送信しました。 助けてくれてありがとう"},
      {4, false, 7, "Langue"},
      {4, false, 27, "Vous n'avez pas assez d'argent pour cet achat"},
      {5, false, 0, "Spiel"},
      {5, true, 0, "Dial Geschwindigkeit von 90 km/h"},
      {6, true, 5, "Revive 5 volte"},
      {6, false, 12, "Sì"},
      {7, false, 15, "¿Seguro que quieres salir?"},
      {7, true, 8, "300 puntos de control completos"},
  };
  for (const Spot& s : spots) {
    const auto r = static_cast<std::size_t>(s.language - 1);
    auto items = split(s.achievement ? language_tables::achievements[r] : language_tables::languages[r]);
    // at() throws if the entry is too short, where plain indexing would read past its end.
    EXPECT_EQ(items.at(static_cast<std::size_t>(s.n)), s.text) << s.language << " " << s.n;
  }
}

TEST(LanguageTables, EveryTextHasItsGlyphsInTheSystemFonts) {
  FontLibrary fonts;
  // With fewer than two fonts loaded the test is skipped, since missing glyphs would then say
  // something about the machine and not about the tables.
  if (fonts.loadSystemFonts() < 2) GTEST_SKIP() << "needs fonts-dejavu-core and fonts-droid-fallback";
  GlyphAtlas atlas(fonts);
  for (std::size_t r = 0; r < language_tables::kTranslatedLanguages; ++r)
    for (const char* entry : {language_tables::languages[r], language_tables::achievements[r]})
      for (const std::string& item : split(entry))
        EXPECT_EQ(layoutText(atlas, item, 24, 0, TextAlign::Left).missing, 0) << item;
}

// German gives index 5, which is written and followed by one reload. Korean and the "C" locale
// give 0, which is stored without a reload and leaves Language as the single key.
TEST_F(Languages, FirstRunTakesTheSystemLanguageAndReloadsOnlyForALanguageOfTheGame) {
  struct Case {
    const char* lang;  // LANG of the device
    int language;
    int builds;  // menu scenes built after the first
  } cases[] = {{"de_DE.UTF-8", 5, 1}, {"ko_KR.UTF-8", 0, 0}, {"ja_JP.UTF-8", 3, 1}, {"C", 0, 0}};
  for (const Case& c : cases) {
    store.deleteAll();
    // The lookup answers for LANG alone and returns null for other variables, so the environment
    // of the test machine has no influence.
    world.input().systemLanguage =
        systemLanguageFromEnvironment([&](const char* v) { return std::string(v) == "LANG" ? c.lang : nullptr; });
    boot();
    EXPECT_EQ(store.getInt(saved::Language), c.language) << c.lang;
    EXPECT_EQ(builds, c.builds) << c.lang;
    if (c.language == 0) EXPECT_EQ(store.entries().size(), 1u) << c.lang << ": no text keys";
    else expectLanguageTexts(c.language);
  }
  store.deleteAll();
  // Sets the language name directly, without going through the environment lookup.
  world.input().systemLanguage = "German";
  boot();
  EXPECT_EQ(store.getString("L_0"), "Spiel");
  EXPECT_EQ(store.getString("A_0"), "Dial Geschwindigkeit von 90 km/h");
  // Extra frames in which a start-up that reloads again and again would raise the count above 1.
  frames(3);
  EXPECT_EQ(builds, 1) << "the second start finds the key and does not reload";
}

// Goes through all eight languages with stale texts already stored. A translated language must
// overwrite them, and English must remove them.
TEST_F(Languages, EveryStartRewritesTheStoredLanguageWithoutAReload) {
  for (int language = 0; language < PanelLanguage::kLanguageCount; ++language) {
    store.deleteAll();
    store.setInt(saved::Language, language);
    store.setString("L_0", "stale text of an older version");
    store.setString("L_43", "stale");
    boot();
    EXPECT_EQ(builds, 0) << language;
    EXPECT_EQ(store.getInt(saved::Language), language);
    if (language == 0) EXPECT_EQ(textKeys(), 0u) << "L_43, past the gap after L_0, goes too";
    else expectLanguageTexts(language);
  }
}

// Includes choosing the language already in use, 7 to 7 and 0 to 0, which must reload as well.
TEST_F(Languages, SwitchingWritesOrClearsEveryKeyAndAlwaysReloads) {
  struct Case {
    int from;
    int to;
  } cases[] = {{3, 0}, {1, 7}, {7, 7}, {0, 4}, {0, 0}};
  for (const Case& c : cases) {
    store.deleteAll();
    store.setInt(saved::Language, c.from);
    boot();
    // Written after the start-up, so that the switch itself has an unrelated key to leave alone.
    // It is deleted again further down because textKeys() counts everything except Language.
    store.setInt("Money", 12);
    panel->SetLanguage(c.to);
    // One frame is enough for the requested reload to build the menu; boot() had set the count to
    // 0, so exactly 1 is expected.
    frames(1);
    EXPECT_EQ(builds, 1) << c.from << "->" << c.to;
    EXPECT_EQ(store.getInt(saved::Language), c.to);
    EXPECT_EQ(store.getInt("Money"), 12) << "no other key changes";
    store.deleteKey("Money");
    if (c.to == 0) EXPECT_EQ(textKeys(), 0u);
    else expectLanguageTexts(c.to);
    if (c.from == 1 && c.to == 7) {
      // Both languages fill the same keys, so a text that was not overwritten would still be
      // Russian here.
      EXPECT_EQ(store.getString("L_22"), "km/h") << "Spanish after Russian";
    }
  }
}

TEST_F(Languages, ClearingPassesStopAtTheFirstGapAndLeaveTheCounterThereButNoTextKeyStays) {
  struct Case {
    int texts;         // "L_0".."L_{texts-1}" present
    int achievements;  // "A_0".."A_{achievements-1}" present
    bool gapKey;       // a stray "L_50" after a gap
    int keysLeft;
  } cases[] = {{44, 11, false, 0}, {0, 0, false, 0}, {3, 11, true, 0}, {44, 0, false, 0}, {256, 2, false, 0}};
  for (const Case& c : cases) {
    store.deleteAll();
    store.setInt(saved::Language, 3);
    boot();
    // The start-up has just written the texts of language 3; they are removed so that the store
    // holds exactly the keys of this case.
    store.deleteAll();
    for (int n = 0; n < c.texts; ++n) store.setString(saved::textKey(n), "x");
    for (int n = 0; n < c.achievements; ++n) store.setString(saved::achievementKey(n), "x");
    // L_50 and A_12 lie past a gap and must still be cleared. L_07 and L_x only resemble text keys
    // and must stay, hence the 2 added to the expected count.
    if (c.gapKey) {
      store.setString("L_50", "x");
      store.setString("A_12", "x");
      store.setString("L_07", "not a text key");
      store.setString("L_x", "not a text key");
    }
    // Sets English by hand and calls SetNewWords() directly, which clears the texts without
    // reloading the scene.
    store.setInt(saved::Language, 0);
    panel->SetNewWords();
    // Only keys outside the families stay: "L_07" and "L_x" are nobody's text.
    EXPECT_EQ(static_cast<int>(store.entries().size()) - 1, c.keysLeft + (c.gapKey ? 2 : 0)) << c.texts;
    EXPECT_EQ(panel->i, c.achievements) << "the counter ends on the achievements' first gap";
  }
  panel->SetLanguage(6);
  EXPECT_EQ(panel->i, saved::AchievementCount) << "after writing, the achievements' count";
}

// Values outside the eight, 42 and -1, must behave like English: the scene's own title stays and
// button 0 carries the mark.
TEST_F(Languages, PanelShowsTheLocalizedTitleAndTheCurrentLanguagesCheckMark) {
  struct Case {
    int language;
    const char* title;
    int checked;
  } cases[] = {{4, "Langue", 4}, {0, "Language", 0}, {7, "Idioma", 7}, {42, "Language", 0}, {-1, "Language", 0}};
  for (const Case& c : cases) {
    store.deleteAll();
    store.setInt(saved::Language, c.language);
    boot();
    EXPECT_EQ(checkedButton(), -1) << "nothing before the panel is opened";
    // Activation is what brings in the title and the mark; the check before it shows that loading
    // the menu alone does not.
    panelObject().setActive(true);
    frames(1);
    EXPECT_EQ(panel->text->text, c.title) << c.language;
    EXPECT_EQ(checkedButton(), c.checked) << c.language;
  }
  // Looks at the store as the last case left it, with a stored language of -1.
  EXPECT_EQ(textKeys(), 0u) << "an unknown stored language reads as English and clears the texts";
}

TEST_F(Languages, AnIndexOutsideTheEightChangesNothing) {
  store.setInt(saved::Language, 2);
  boot();
  auto before = store.entries();
  // Valid indexes run from 0 to 7, so 8 is the first one past the end and -1 the first one below.
  for (int index : {8, -1, 255}) {
    panel->SetLanguage(index);
    // Gives a reload the chance to happen, so that the zero builds checked below mean something.
    frames(1);
  }
  EXPECT_EQ(builds, 0);
  EXPECT_EQ(store.entries().size(), before.size());
  EXPECT_EQ(store.getInt(saved::Language), 2);
}

}  // namespace
}  // namespace kart::test
