/*
 * Sets up the StartCameraLevel component with the race's HUD buttons, sounds, lights, skins and
 * steering-mode objects, and builds a second canvas with the countdown and the first-race tips. A
 * press on one of the bound buttons goes through bind(), which plays the shared Click() step and
 * then runs the button's own action on the level. buildLevel reads the kart, the pedals, the
 * arrows and the HUD layer from RaceParts, so it has to follow buildKart and buildHud. wireLevel
 * is a separate last step, because the force field is handed over by buildHazards.
 */
#include "scenes/built.h"
#include "scenes/race_level.h"

#include <string>

#include "level/countdown.h"
#include "level/first_race_tips.h"
#include "level/start_camera_level.h"
#include "panels/own_text_label.h"
#include "platform/ui/ui_builder.h"
#include "race/checkpoints_controller.h"
#include "race/kart_controller.h"
#include "saved/game_ids.h"
#include "scenes/race_hud.h"

namespace kart::race_scene {

namespace {

constexpr Color kIcon{1, 1, 1, 0.9f};

// A round HUD button with an icon; the icon does not take presses, the round back does.
UiButton& roundButton(SceneObject& layer, const std::string& name, Vec2 anchor, Vec2 position, const std::string& icon,
                      Color iconColor, UiImage** iconImage = nullptr) {
  SceneObject& o = ui::rect(layer, {.name = name, .anchor = anchor, .position = position, .size = {96, 96}});
  ui::image(o, {.sprite = "circle", .color = {0.05f, 0.05f, 0.1f, 0.55f}});
  UiImage& i = ui::imageRect(o, {.name = name + "Icon", .size = {56, 56}}, {.sprite = icon, .color = iconColor, .raycastTarget = false});
  // Callers that need to change the icon later pass a pointer to receive it; the others leave it
  // null.
  if (iconImage) *iconImage = &i;
  return ui::button(o, {}).button;
}

// The stock of kits or force fields, on the button's corner.
UiText& badge(UiButton& button) {
  // Anchored to the button's bottom right corner. The disc takes no presses, so it does not block
  // the part of the button it covers. The returned text is kept by the level to show the count.
  SceneObject& b = ui::rect(button.object(), {.name = "Count", .anchor = {1, 0}, .position = {-8, 10}, .size = {44, 44}});
  ui::image(b, {.sprite = "circle", .color = {0.9f, 0.2f, 0.15f, 1}, .raycastTarget = false});
  return ui::text(b, {.text = "0", .size = 28});
}

template <class Fn>
void bind(UiButton& button, Ref<StartCameraLevel> level, Fn fn) {
  // The handler outlives this call, so it holds a Ref and looks the level up at each press; once
  // the level is gone, a press does nothing. It is appended, which leaves handlers already on the
  // button in place.
  button.onClick.push_back([level, fn] {
    if (StartCameraLevel* l = level.get()) {
      l->Click();
      fn(*l);
    }
  });
}

void buildCountdownBackdrop(SceneObject& canvas) {
  // The backdrop is looked up by name until "GO!"; it dims without taking presses, since the
  // pedals are live from the start.
  SceneObject& bg = ui::fill(canvas, names::kBackdrop);
  ui::image(bg, {.sprite = "white", .color = {0, 0, 0, 0.35f}, .raycastTarget = false});
}

void buildCountdown(SceneObject& canvas) {
  SceneObject& root = ui::rect(canvas, {.name = "Countdown", .position = {0, 60}, .size = {600, 260}});
  root.addComponent<AudioSource>().clip = "tick";
  auto& countdown = root.addComponent<Countdown>();
  // The shadow is made first so that the bright digits are drawn over it, shifted 6 units right
  // and down. Both start with the same text and size; a difference between them would break the
  // shadow effect.
  countdown.GO_shadow = &ui::textRect(root, {.name = "GO_shadow", .position = {6, -6}, .size = {600, 260}},
                                      {.text = "3", .size = 200, .color = {0.1f, 0.05f, 0, 0.8f}});
  countdown.GO = &ui::textRect(root, {.name = "GO", .size = {600, 260}}, {.text = "3", .size = 200, .color = {1, 0.85f, 0.15f, 1}});
}

// The first race's tips: a row a tip, each with the icon of what it
// is about. Only "Got it" takes presses; the race goes on beneath.
void buildFirstRaceTips(SceneObject& canvas) {
  SceneObject& card = ui::rect(canvas, {.name = "FirstRaceTips", .position = {0, 40}, .size = {620, 370}});
  ui::image(card, {.sprite = "panel", .color = {0.08f, 0.1f, 0.16f, 0.86f}, .raycastTarget = false});
  auto& tips = card.addComponent<FirstRaceTips>();
  // Gives a text the OwnTextLabel for its id. The id here must be the one the initial string was
  // taken from, or the label and the string would speak of different things.
  auto own = [](UiText& t, own_texts::Id id) { t.object().addComponent<OwnTextLabel>().id = id; };
  own(ui::textRect(card, {.name = "TipsTitle", .anchor = {0.5f, 1}, .position = {0, -36}, .size = {580, 50}},
                   {.text = own_texts::text(own_texts::FirstRaceTitle, 0), .size = 36, .color = {1, 0.85f, 0.2f, 1}}),
      own_texts::FirstRaceTitle);
  struct Tip {
    own_texts::Id id;
    const char* icon;
    Color color;
  };
  // The icons and tints repeat those of the HUD, such as the green accelerator and the orange fuel
  // sign, so the player can match a tip to what is on the screen.
  const Tip rows[] = {{own_texts::TipDrive, "accelerator_pedal", kAcceleratorColor},
                      {own_texts::TipCheckpoint, "flag", {1, 1, 1, 0.95f}},
                      {own_texts::TipCanisters, "fuel", {1, 0.7f, 0.25f, 1}},
                      {own_texts::TipKit, "heart", {1, 0.35f, 0.35f, 1}}};
  for (std::size_t n = 0; n < 4; ++n) {
    // The rows lie at 97, 41, -15 and -71. The step equals the text height of 56, so they touch
    // without overlapping. A fifth row at -127 would run into the button, whose centre is at -185
    // + 38 = -147.
    const float y = 97 - 56 * static_cast<float>(n);
    ui::imageRect(card, {.name = "TipIcon" + std::to_string(n), .position = {-270, y}, .size = {40, 40}},
                  {.sprite = rows[n].icon, .color = rows[n].color, .raycastTarget = false});
    own(ui::textRect(card, {.name = "Tip" + std::to_string(n), .position = {25, y}, .size = {520, 56}},
                     {.text = own_texts::text(rows[n].id, 0), .size = 22, .align = TextAlign::Left}),
        rows[n].id);
  }
  const Ref<FirstRaceTips> ref(&tips);
  const ui::ButtonParts gotIt = ui::buttonRect(card, {.name = "GotIt", .anchor = {0.5f, 0}, .position = {0, 38}, .size = {220, 54}},
                                   {.sprite = "button", .color = {0.2f, 0.7f, 0.3f, 1}},
                                   {.caption = own_texts::text(own_texts::GotIt, 0), .captionSize = 30, .onClick = [ref] {
                                      if (FirstRaceTips* t = ref.get()) t->Close();
                                    }});
  // The button builder creates the caption itself, so its label can only be attached afterwards.
  own(scenes::built(Ref<UiText>(gotIt.caption)), own_texts::GotIt);
}

}  // namespace

void buildLevel(SceneBuild& build, RaceParts& parts) {
  KartController& kc = scenes::built(parts.kartController);
  SceneObject& root = build.root("Level");
  auto& level = root.addComponent<StartCameraLevel>();
  parts.level = &level;
  AudioSource& click = root.addComponent<AudioSource>();
  click.clip = "click";
  level.click = &click;
  // A child object carries the second source, which keeps the kit clip apart from the click clip
  // on the root.
  AudioSource& kitSound = root.createChild("KitSound").addComponent<AudioSource>();
  kitSound.clip = "kit";
  level.kitSound = &kitSound;
  const Ref<StartCameraLevel> ref(&level);

  // Scene choices the saved ones replace.
  level.sky = "sky1";
  level.kartSkin = {"kart0", "kart1", "kart2"};
  level.wheelSkin = {"wheel0", "wheel1", "wheel2"};
  level.backNumber = kc.backNumber;
  // Without a skin object the level's renderer reference simply stays unset.
  if (SceneObject* skin = kc.kart.get()) level.kart = skin->getComponent<MeshRenderer>();
  // Finds only objects that exist by now, so lights and the scene look have to be built earlier.
  // Lights add up in the list; of several SceneLook components the one visited last is kept.
  build.forEachObject([&level](SceneObject& o) {
    if (auto* l = o.getComponent<Light>()) level.light.emplace_back(l);
    if (auto* look = o.getComponent<SceneLook>()) level.look = look;
  });

  SceneObject& layer = scenes::built(parts.levelHud);
  UiButton& kitBut = roundButton(layer, "KitButton", {1, 0.5f}, {-70, 170}, "heart", {1, 0.35f, 0.35f, 1});
  level.kitBut = &kitBut;
  level.kit = &badge(kitBut);
  bind(kitBut, ref, [](StartCameraLevel& l) { l.Kit(); });
  // The pivot on the right edge keeps the notice 20 units from the screen's side, and right
  // alignment makes texts of different length end there. It starts hidden and empty.
  level.kitNotice = &ui::textRect(layer, {.name = "KitNotice", .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-20, -50},
                                          .size = {230, 44}, .active = false},
                                  {.text = "", .size = 26, .align = TextAlign::Right, .outline = 2});

  UiButton& fieldBut = roundButton(layer, "ForceFieldButton", {1, 0.5f}, {-70, 55}, "ring", {0.4f, 0.85f, 1, 1});
  level.forceFieldBut = &fieldBut;
  level.forceField = &badge(fieldBut);
  parts.forceFieldButton = &fieldBut;
  bind(fieldBut, ref, [](StartCameraLevel& l) { l.ForceField(); });

  UiImage* flag = nullptr;
  UiButton& checkpointBut = roundButton(layer, "CheckpointButton", {0, 0.5f}, {70, 150}, "flag", {1, 1, 1, 0.95f}, &flag);
  level.checkpointBut = &checkpointBut;
  level.flag = flag;
  // At 112 units against the button's 96, the ring shows 8 units beyond the round back on each
  // side. A fill of 0 keeps it unseen at first, and it takes no presses.
  level.hoop = &ui::imageRect(checkpointBut.object(), {.name = "Hoop", .size = {112, 112}},
                              {.sprite = "ring", .color = {1, 0.85f, 0.2f, 1}, .fillMethod = FillMethod::Radial360,
                               .fillAmount = 0, .raycastTarget = false});
  const Ref<CheckpointsController> course(parts.checkpointsController);
  // A stuck player's way out: back on the checkpoint entered last, as after a fall.
  bind(checkpointBut, ref, [course](StartCameraLevel& l) {
    // A press therefore runs Click(), StartWait() and tp(0) in this order. If the course is gone,
    // only the last is left out.
    l.StartWait();
    if (CheckpointsController* c = course.get()) c->tp(0);
  });

  UiImage* management = nullptr;
  // Set before the button is made, because its first icon is taken from entry 0, the arrows, which
  // matches the steering mode the scene starts in.
  level.sprites = {Sprite{"arrows_right"}, Sprite{"phone_tilt"}};
  UiButton& modeBut = roundButton(layer, "SteeringButton", {0, 0.5f}, {70, 40}, level.sprites[0].name, kIcon, &management);
  level.management = management;
  bind(modeBut, ref, [](StartCameraLevel& l) { l.Acceleration(); });

  UiButton& cameraBut = roundButton(layer, "CameraButton", {0.5f, 1}, {-240, -50}, "camera_dot", kIcon);
  bind(cameraBut, ref, [](StartCameraLevel& l) { l.butCamera(); });

  // The steering-mode swap: entries 4..9 are the arrow controls (shown while steering by arrows)
  // and the two lean hints (shown while steering by tilt); 0..3 stay in both modes.
  SceneObject& leanLeft = ui::rect(layer, {.name = "TiltLeft", .anchor = {0, 0}, .position = {110, 110}, .size = {120, 120}, .active = false});
  // The hints share the centres of the steering arrows, (110, 110) and (290, 110), and so take
  // their place on the screen. They start inactive because the arrows are shown first, and being
  // mere pictures they take no presses.
  ui::image(leanLeft, {.sprite = "arrow_left", .color = {1, 1, 1, 0.35f}, .raycastTarget = false});
  SceneObject& leanRight = ui::rect(layer, {.name = "TiltRight", .anchor = {0, 0}, .position = {290, 110}, .size = {120, 120}, .active = false});
  ui::image(leanRight, {.sprite = "arrow_right", .color = {1, 1, 1, 0.35f}, .raycastTarget = false});
  // The position in this list carries the meaning: 4 to 7 are the arrow controls, 8 and 9 the lean
  // hints. Inserting or reordering an entry would switch the wrong objects when the mode changes.
  level.arrows = {parts.reversePedal, parts.forwardPedal, parts.speedometer,  &modeBut.object(), parts.rightArrow,
                  parts.leftArrow,    parts.reverseArrow, parts.forwardArrow, &leanLeft,         &leanRight};

  // The second camera: the driver's view, shown while the race camera is switched off.
  SceneObject& eyes = scenes::built(parts.kart).createChild("DriverCamera");
  // As a child of the kart the camera moves and turns with it, 0.9 above and 0.2 ahead of the
  // kart's origin.
  eyes.transform().setLocalPosition({0, 0.9f, 0.2f});
  auto& second = eyes.addComponent<Camera>();
  second.depth = -1;
  // The same far distance as the race camera's, so that switching views does not change how far
  // the player sees.
  second.farClip = 1500;

  SceneObject& panels = build.root("PanelCanvas");
  auto& panelsCanvas = panels.addComponent<Canvas>();
  // Puts this canvas over the HUD canvas, so the countdown and the panels cover the driving
  // controls.
  panelsCanvas.sortOrder = 1;
  // The widest panel (the results, 640 units) keeps a margin on a portrait screen.
  panelsCanvas.minWidth = 700;
  parts.panelCanvas = &panels;
  buildCountdownBackdrop(panels);
  buildFirstRaceTips(panels);  // over the backdrop, under the digits
  buildCountdown(panels);
}

void wireLevel(RaceParts& parts) {
  StartCameraLevel& level = scenes::built(parts.level);
  // Copies the reference as it is at this moment; called before the force field exists, it would
  // leave the level with an empty one.
  level.forceFieldObject = parts.forceField;
}

}  // namespace kart::race_scene
