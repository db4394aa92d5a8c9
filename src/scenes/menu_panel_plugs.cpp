/*
 * Gives the menu's panels their behaviour: each attach function adds a component to an object the
 * caller built, points it at its texts, sliders and sounds, and binds the buttons to it. The menu,
 * kart, shop and backdrop come from MenuParts and are read while building, so they have to be
 * filled in before these calls. Click handlers run much later; they hold Ref handles and test them
 * before use, so a target that is gone is skipped.
 */
#include "scenes/built.h"
#include "scenes/menu_panel_plugs.h"

#include "menu/panel_shop.h"
#include "menu/start_camera.h"
#include "panels/camera_rotate.h"
#include "panels/message.h"
#include "panels/own_text_label.h"
#include "panels/panel_language.h"
#include "panels/panel_rating.h"
#include "panels/panel_remove_and_exit.h"
#include "panels/panel_report.h"
#include "panels/panel_settings.h"
#include "platform/physics/sphere_collider.h"
#include "panels/size_bg.h"
#include "platform/ui/ui_builder.h"
#include "scenes/menu_parts.h"

namespace kart::menu_scene {

// Both sounds are kept as pointers, so they must live as long as the popup; the menu makes them
// children of the popup itself.
void attachPopupMotion(SceneObject& popup, AudioSource& error, AudioSource& buy) {
  auto& motion = popup.addComponent<Message>();
  motion.error = &error;
  motion.buy = &buy;
}

// Button n selects language n, so the array must be in language index order. The buttons must
// already exist, as their handlers are appended here.
void attachLanguagePanel(const LanguagePanelParts& panel, StartCamera& menu) {
  auto& language = panel.panel.addComponent<PanelLanguage>();
  language.text = &panel.title;
  menu.panelLanguage = &language;
  Ref<PanelLanguage> l(&language);
  for (int n = 0; n < kLanguageCount; ++n)
    panel.languages[static_cast<std::size_t>(n)]->onClick.push_back([l, n] {
      // `n` is captured by value, so each button keeps its own index after the loop ends.
      if (l) l->SetLanguage(n);
    });
}

void attachGarageDrag(SceneObject& kart) { kart.addComponent<CameraRotate>(); }

namespace {

constexpr Color kLabel{0.85f, 0.88f, 0.95f, 1};

// A volume row: its icon and its name on the left, the slider to the right.
UiSlider& volumeRow(SceneObject& panel, const std::string& name, own_texts::Id label, float y, UiImage*& icon) {
  // The icon goes back through the `icon` reference and the slider through the return value, since
  // the settings component needs both.
  icon = &ui::imageRect(panel, {.name = name + "Icon", .position = {-230, y}, .size = {54, 54}}, {.sprite = "sound", .raycastTarget = false});
  ui::textRect(panel, {.name = name + "Label", .pivot = {0, 0.5f}, .position = {-195, y}, .size = {140, 50}},
               {.text = own_texts::text(label, 0), .size = 28, .color = kLabel, .align = TextAlign::Left})
      .object().addComponent<OwnTextLabel>().id = label;
  SceneObject& bar = ui::rect(panel, {.name = name, .position = {100, y}, .size = {300, 40}});
  // Alpha 0 makes this image invisible. It spans the whole 300 by 40 slider area and, unlike the
  // icon, is not taken out of raycasts.
  ui::image(bar, {.sprite = "", .color = {0, 0, 0, 0}});
  return bar.addComponent<UiSlider>();
}

}  // namespace

// `title` and `languageName` belong to the caller; the second is the caption of the language
// button, so that button has to be made before this call. The slider, picture and toggle fields
// are filled here with controls created on the panel.
UiButton& attachSettings(SceneObject& settings, UiText& title, UiText& languageName, MenuParts& parts) {
  auto& s = settings.addComponent<PanelSettings>();
  s.settings = &title;
  s.language = &languageName;
  // One variable serves both rows: every volumeRow call overwrites it, so the music icon is copied
  // out before the sound row is made.
  UiImage* icon = nullptr;
  s.sliders[0] = &volumeRow(settings, "MusicSlider", own_texts::Music, 150, icon);
  s.music = icon;
  s.sliders[1] = &volumeRow(settings, "SoundSlider", own_texts::Sound, 80, icon);
  s.sound = icon;
  // In both pairs the cross is at index 0 and the row's own picture at index 1.
  s.musicSprites = {Sprite{"cross"}, Sprite{"music"}};
  s.soundSprites = {Sprite{"cross"}, Sprite{"sound"}};
  s.vibration = &ui::textRect(settings, {.name = "VibrationLabel", .pivot = {0, 0.5f}, .position = {-260, 10}, .size = {300, 50}},
                              {.text = "Vibration", .size = 30, .color = kLabel, .align = TextAlign::Left});
  SceneObject& toggle = ui::rect(settings, {.name = "VibrationToggle", .pivot = {0, 0.5f}, .position = {60, 10}, .size = {50, 50}});
  ui::image(toggle, {.sprite = "", .color = {0, 0, 0, 0}});
  s.toggle = &toggle.addComponent<UiToggle>();
  s.toggle->setIsOn(true);  // vibration is on until the store says otherwise
  // Label and toggle are pivoted on their left edges, so x is where each begins: the label runs
  // from 140 to 258 and the toggle from 262 to 312, inside the 350 units to the right of centre
  // that the 700-wide panel offers.
  ui::textRect(settings, {.name = "GhostLabel", .pivot = {0, 0.5f}, .position = {140, 10}, .size = {118, 50}},
               {.text = "Ghost", .size = 30, .color = kLabel, .align = TextAlign::Left})
      .object().addComponent<OwnTextLabel>().id = own_texts::Ghost;
  SceneObject& ghost = ui::rect(settings, {.name = "GhostToggle", .pivot = {0, 0.5f}, .position = {262, 10}, .size = {50, 50}});
  ui::image(ghost, {.sprite = "", .color = {0, 0, 0, 0}});
  s.ghost = &ghost.addComponent<UiToggle>();
  s.click = scenes::built(parts.menu).click;
  Ref<StartCamera> m(parts.menu);
  const ui::ButtonParts remove =
      ui::buttonRect(settings, {.name = "Remove", .anchor = {0.5f, 0}, .position = {0, 65}, .size = {460, 64}},
                     {.sprite = "button", .color = {0.75f, 0.25f, 0.22f, 1}},
                     {.caption = "Reset settings", .captionSize = 28, .onClick = [m] {
                        // Only the click happens here. The handler that asks the question is
                        // appended by buildPanels to the returned button, so it follows this one.
                        if (m) m->Click();
                      }});
  s.remove = remove.caption;
  return remove.button;
}

// Fills texts[0] only; the captions of the Yes and No buttons go into texts[1] and texts[2] when
// the caller makes those buttons.
PanelRemoveAndExit& attachRemoveAndExit(SceneObject& panel, UiText& question, MenuParts& parts) {
  auto& p = panel.addComponent<PanelRemoveAndExit>();
  p.texts[0] = &question;
  // The kart is optional, unlike the menu elsewhere: without one `coll` keeps its default. The
  // garage puts a SphereCollider on the kart to receive the drag.
  if (parts.kart) p.coll = scenes::built(parts.kart).getComponent<SphereCollider>();
  return p;
}

// The panel's three texts are the title at 0, the send button's caption at 1 and the placeholder
// at 2.
void attachReport(SceneObject& report, UiText& title, UiInputField& field, MenuParts& parts) {
  auto& r = report.addComponent<PanelReport>();
  r.inputField = &field;
  r.text[0] = &title;
  Ref<PanelReport> rr(&r);
  Ref<StartCamera> m(parts.menu);
  r.text[1] = ui::buttonRect(report, {.name = "Send", .anchor = {0.5f, 0}, .position = {0, 60}, .size = {240, 64}},
                             {.sprite = "button", .color = {0.18f, 0.7f, 0.3f, 1}},
                             {.caption = "Send",
                              .captionSize = 30,
                              .onClick =
                                  [m, rr] {
                                    if (m) m->Click();
                                    if (rr) rr->Send();
                                  }})
                  .caption;
  // An inactive text that holds the placeholder string as a UiText. The string is read from the
  // field now, so the caller must set it before attaching.
  r.text[2] = &ui::textRect(report, {.name = "Placeholder", .size = {10, 10}, .active = false}, {.text = field.placeholder});
  Ref<PanelShop> shop(parts.shop);
  // The shop is taken from `parts` at this moment; one assigned later would not be reached by this
  // callback.
  r.panelShopMessage = [shop](const std::string& name) {
    if (shop) shop->Message(name);
  };
}

SceneObject& buildRatingPrompt(SceneObject& canvas, SceneObject& report, MenuParts& parts) {
  SceneObject& p = ui::rect(canvas, {.name = "PanelRating", .size = {640, 360}, .active = false});
  ui::image(p, {.sprite = "panel", .color = {0.13f, 0.16f, 0.24f, 1}});
  p.addComponent<UiModal>();
  auto& rating = p.addComponent<PanelRating>();
  Ref<PanelRating> r(&rating);
  Ref<StartCamera> m(parts.menu);
  // The stars come first: the prompt counts them by child number.
  // An unpicked star is half-opaque black, dark on the dark panel: a light rim keeps its shape.
  for (int n = 0; n < 5; ++n) {
    // The stars sit 100 units apart around the centre: star 0 at x = -200, star 2 at 0, star 4 at
    // 200. SetStars gets the zero-based number, so a press on the third star passes 2.
    SceneObject& star =
        ui::buttonRect(p, {.name = "Star" + std::to_string(n), .position = {-200 + 100 * static_cast<float>(n), 10}, .size = {84, 84}},
                       {.sprite = "star", .color = {0, 0, 0, 0.5f}}, {.onClick = [r, n] {
                         if (r) r->SetStars(n);
                       }})
            .object();
    // The rim is a child of its star, not of the panel, so the panel's children 0 to 4 remain the
    // stars. It is no raycast target, so it does not take the press from the star beneath it.
    ui::imageRect(star, {.name = "Rim", .size = {84, 84}}, {.sprite = "star_rim", .color = {0.85f, 0.88f, 0.95f, 0.9f}, .raycastTarget = false});
  }
  rating.text[0] = &ui::textRect(p, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -42}, .size = {440, 56}}, {.text = "Rating", .size = 40});
  rating.text[1] = &ui::textRect(p, {.name = "Question", .anchor = {0.5f, 1}, .position = {0, -95}, .size = {560, 44}},
                                 {.text = "What rating would you give?", .size = 28, .color = kLabel});
  rating.bg = parts.bg;
  rating.panelReport = &report;
  Ref<SceneObject> bg(parts.bg), kart(parts.kart);
  // The prompt destroys itself; the backdrop and the garage drag are the buttons' to restore,
  // except on the way to the report, which covers the garage itself.
  auto restore = [bg, kart] {
    // Each handle is tested on its own, so a missing backdrop does not keep the kart's collider
    // from being switched on again.
    if (bg) bg->setActive(false);
    if (kart)
      if (auto* c = kart->getComponent<Collider>()) c->setEnabled(true);
  };
  rating.text[2] = ui::buttonRect(p, {.name = "Submit", .anchor = {0.5f, 0}, .position = {0, 50}, .size = {240, 64}},
                                  {.sprite = "button", .color = {0.18f, 0.7f, 0.3f, 1}},
                                  {.caption = "Submit",
                                   .captionSize = 30,
                                   .onClick =
                                       [m, r, restore, report = Ref<SceneObject>(&report)] {
                                         if (m) m->Click();
                                         // Without the prompt there is nothing to submit, and the
                                         // backdrop and drag are left as they are.
                                         if (!r) return;
                                         r->Submit();
                                         // Checked after Submit(), because only then does the
                                         // report's active state show whether the rating led
                                         // there. With the report open, backdrop and drag stay as
                                         // they are; otherwise, or if the report is gone, both are
                                         // restored.
                                         if (!report || !report->activeSelf()) restore();
                                       }})
                       .caption;
  ui::buttonRect(p, {.name = "Close", .anchor = {1, 1}, .position = {-45, -42}, .size = {56, 56}},
                 {.sprite = "button", .color = {0.75f, 0.25f, 0.22f, 1}}, {.caption = "X", .onClick = [m, r, restore] {
                   if (m) m->Click();
                   if (r) r->Close();
                   // Closing never leads to the report, so the garage is restored without a check.
                   restore();
                 }});
  return p;
}

}  // namespace kart::menu_scene
