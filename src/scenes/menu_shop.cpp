/*
 * Builds the shop panel and the energy panel, both hidden, and connects their controls to
 * PanelShop, PanelEnergy and the menu. It runs after the screen stage, because it needs the
 * canvas, the backdrop, the menu and the Energy component from parts. Presses go from a button
 * through a captured Ref to a method of the shop or energy panel, while the labels, marks and
 * loading rings are stored in those components' fields for them to update. The looks set here are
 * a starting state. At the end the plus button of the energy display is completed, as it needs the
 * shop.
 */
#include <string>

#include "menu/energy.h"
#include "menu/panel_energy.h"
#include "menu/panel_shop.h"
#include "menu/start_camera.h"
#include "platform/ui/ui_builder.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"
#include "scenes/built.h"
#include "scenes/menu_parts.h"

namespace kart::menu_scene {

namespace {

// Indexed by item number, like the price tables, so a new colour must keep its place beside its
// price.
constexpr Color kBodyColours[3] = {{0.85f, 0.12f, 0.1f, 1}, {0.12f, 0.32f, 0.85f, 1}, {0.95f, 0.75f, 0.08f, 1}};
constexpr Color kWheelColours[3] = {{0.75f, 0.75f, 0.78f, 1}, {0.9f, 0.7f, 0.2f, 1}, {0.22f, 0.22f, 0.25f, 1}};
// Used as a factor on the item's colour rather than as a colour: the blue kart's 0.85 blue becomes
// 0.425, dark but still recognisable.
constexpr Color kLocked{0.45f, 0.45f, 0.5f, 1};
constexpr Color kDiamond{0.45f, 0.9f, 1, 1};

// An item button: child 0 the frame, 1 the picture with its lock, 2 the selection mark, 3 the price.
SceneObject& itemButton(MenuParts& parts, SceneObject& row, const std::string& name, int n, Color colour, int price,
                        const std::string& sprite, std::function<void()> onClick) {
  // Centres lie at 80, 240 and 400, so the 144 wide buttons leave 16 units between them and end at
  // 472, inside the 500 wide row.
  SceneObject& b = ui::rect(row, {.name = name + std::to_string(n), .anchor = {0, 0.5f},
                                  .position = {80 + 160.0f * static_cast<float>(n), 0}, .size = {144, 110}});
  // The almost invisible full-size image is there to take the press; the frame and pictures drawn
  // over it switch raycastTarget off.
  ui::image(b, {.sprite = "white", .color = {0, 0, 0, 0.01f}});
  UiButton& button = ui::button(b, {.onClick = onClick});
  Ref<StartCamera> menu(parts.menu);
  // Put in front of the item's own action, so the click comes first here as it does in menuButton.
  button.onClick.insert(button.onClick.begin(), [menu] {
    if (menu) menu->Click();
  });
  ui::imageRect(b, {.name = "Frame", .size = {144, 110}}, {.sprite = "panel", .color = {0.22f, 0.26f, 0.36f, 1}, .raycastTarget = false});
  SceneObject& picture = ui::rect(b, {.name = "Picture", .position = {0, 8}, .size = {96, 70}});
  ui::image(picture, {.sprite = sprite, .color = n == 0 ? colour : Color{colour.r * kLocked.r, colour.g * kLocked.g, colour.b * kLocked.b, 1},
                      .raycastTarget = false});
  // Item 0 starts as the owned and chosen one: no lock, full colour, selection mark on and price
  // hidden. Items 1 and 2 start the other way round.
  ui::imageRect(picture, {.name = "Lock", .size = {40, 40}, .active = n != 0}, {.sprite = "lock", .raycastTarget = false});
  ui::imageRect(b, {.name = "Selected", .anchor = {1, 1}, .position = {-16, -16}, .size = {30, 30}, .active = n == 0},
                {.sprite = "check", .color = {0.3f, 1, 0.4f, 1}, .raycastTarget = false});
  SceneObject& tag = ui::rect(b, {.name = "Price", .anchor = {0.5f, 0}, .position = {0, 16}, .size = {120, 26}, .active = n != 0});
  ui::textRect(tag, {.name = "Amount", .position = {-10, 0}, .size = {70, 26}}, {.text = std::to_string(price), .size = 22});
  ui::imageRect(tag, {.name = "Diamond", .position = {34, 0}, .size = {22, 22}}, {.sprite = "star", .color = kDiamond, .raycastTarget = false});
  return b;
}

}  // namespace

// Stages that use parts.shop, parts.shopPanel or parts.panelEnergy must come after this call. The
// energy panel is built here too, because it and the shop refer to each other.
void buildShop(MenuParts& parts) {
  SceneObject& canvas = scenes::built(parts.canvas);
  StartCamera& menu = scenes::built(parts.menu);
  UiText* title = nullptr;
  SceneObject& p = panel(canvas, names::kPanelShop, "Shop", {1180, 650}, &title);
  // Cut from 1000 to 320, the title covers 430 to 750 across the panel. The diamond balance ends
  // at 418 and the close button starts at 1100.
  title->object().getComponent<UiRect>()->sizeDelta.x = 320;  // between the balances and the close button
  PanelShop& shop = p.addComponent<PanelShop>();
  shop.text = title;
  parts.shop = &shop;
  scenes::built(parts.menu).shopPanel = &p;
  parts.shopPanel = &p;
  Ref<PanelShop> s(&shop);
  // Hides the shop and gives the garage its drag back; the backdrop is not touched, as
  // withBackdrop stays false.
  menuButton(parts, p, {.name = "Close", .anchor = {1, 1}, .position = {-50, -45}, .size = {60, 60}}, "X", showPanel(parts, p, false),
             {0.75f, 0.25f, 0.22f, 1});

  ui::imageRect(p, {.name = "Coins", .anchor = {0, 1}, .position = {50, -42}, .size = {40, 40}}, {.sprite = "coin", .raycastTarget = false});
  shop.money = &ui::textRect(p, {.name = "MoneyText", .anchor = {0, 1}, .pivot = {0, 0.5f}, .position = {78, -42}, .size = {140, 40}},
                             {.text = "0", .size = 30, .align = TextAlign::Left});
  // The shop and the menu hold the same text, so a change by either shows in this one place.
  menu.shopMoneyText = shop.money;
  ui::imageRect(p, {.name = "Diamonds", .anchor = {0, 1}, .position = {250, -42}, .size = {36, 36}}, {.sprite = "star", .color = kDiamond, .raycastTarget = false});
  shop.diamond = &ui::textRect(p, {.name = "DiamondText", .anchor = {0, 1}, .pivot = {0, 0.5f}, .position = {278, -42}, .size = {140, 40}},
                               {.text = "0", .size = 30, .align = TextAlign::Left});

  // Karts and wheels, each row of three to the left; the skies to the right.
  SceneObject& karts = ui::rect(p, {.name = "Karts", .anchor = {0, 1}, .pivot = {0, 0.5f}, .position = {30, -150}, .size = {500, 120}});
  SceneObject& wheels = ui::rect(p, {.name = "Wheels", .anchor = {0, 1}, .pivot = {0, 0.5f}, .position = {30, -280}, .size = {500, 120}});
  // The item number picks the colour and the price and is also what the press passes to Kart or
  // Wheel, so these must stay in step.
  for (int n = 0; n < 3; ++n) {
    shop.kart[static_cast<std::size_t>(n)] = &itemButton(parts, karts, "Kart", n, kBodyColours[n], PanelShop::kartPrice[static_cast<std::size_t>(n)],
                                                         "kart", [s, n] { if (s) s->Kart(n); });
    shop.wheel[static_cast<std::size_t>(n)] = &itemButton(parts, wheels, "Wheel", n, kWheelColours[n], PanelShop::wheelPrice[static_cast<std::size_t>(n)],
                                                          "tyre", [s, n] { if (s) s->Wheel(n); });
  }

  const Color skyTiles[2] = {{0.55f, 0.75f, 0.95f, 1}, {0.98f, 0.7f, 0.45f, 1}};
  for (std::size_t n = 0; n < 2; ++n) {
    // The scene presents sky 1 as selected; the set-up swaps that look when sky 0 is stored.
    const bool shownSelected = n == 1;
    // Measured from the right edge, the tiles are centred at 850 and 1030 of the panel's 1180. At
    // 165 wide they stay 15 units apart and well clear of the item rows, which end at 530.
    SceneObject& tile = ui::rect(p, {.name = "Sky" + std::to_string(n), .anchor = {1, 1},
                                     .position = {-330 + 180.0f * static_cast<float>(n), -215}, .size = {165, 250}});
    shop.bg[n] = &ui::image(tile, {.sprite = "panel", .color = {1, 1, 1, shownSelected ? 1.0f : 0.7f}, .raycastTarget = false});
    ui::imageRect(tile, {.name = "Picture", .position = {0, 30}, .size = {140, 150}}, {.sprite = "white", .color = skyTiles[n], .raycastTarget = false});
    // Captured by value, so each button keeps its own sky number after the loop has moved on.
    const int sky = static_cast<int>(n);
    SceneObject& b = ui::rect(tile, {.name = "Button", .anchor = {0.5f, 0}, .position = {0, 36}, .size = {140, 50}});
    shop.button[n] = &ui::image(b, {.sprite = "button", .color = {1, 1, 1, shownSelected ? 0.7f : 0.9f}});
    ui::button(b, {.onClick = [s, sky] { if (s) s->Select(sky); }});
    // The check mark and the label share the button's middle, so they start with opposite active
    // states.
    shop.check[n] = &ui::rect(b, {.name = "Check", .size = {36, 36}, .active = shownSelected});
    ui::image(*shop.check[n], {.sprite = "check", .color = {0.2f, 0.75f, 0.3f, 1}, .raycastTarget = false});
    shop.select[n] = &ui::rect(b, {.name = "Label", .size = {130, 44}, .active = !shownSelected});
    ui::text(*shop.select[n], {.text = n == 0 ? "Select" : "Buy", .size = 26, .color = {0.1f, 0.12f, 0.2f, 1}});
    // Just sky 1 is for sale, which is why the shop has a single Lock and sky 0 gets no price tag.
    if (n == 1) {
      shop.Lock = &ui::rect(tile, {.name = "Lock", .position = {0, 30}, .size = {56, 56}});
      ui::image(*shop.Lock, {.sprite = "lock", .raycastTarget = false});
      SceneObject& tag = ui::rect(tile, {.name = "Price", .anchor = {0.5f, 1}, .position = {0, -24}, .size = {100, 26}});
      ui::textRect(tag, {.name = "Amount", .position = {-12, 0}, .size = {60, 26}}, {.text = std::to_string(PanelShop::skyPrice), .size = 22});
      ui::imageRect(tag, {.name = "Diamond", .position = {28, 0}, .size = {22, 22}}, {.sprite = "star", .color = kDiamond, .raycastTarget = false});
    }
  }

  // Consumables for coins.
  const struct { const char* key; const char* sprite; float x; } stock[2] = {{saved::Kit, "heart", 100}, {saved::ForceField, "ring", 270}};
  for (const auto& st : stock) {
    // As a std::string the key is owned by the press handler, and the comparison with saved::Kit
    // below checks the text rather than an address.
    const std::string key = st.key;
    SceneObject& b = menuButton(parts, p, {.name = key, .anchor = {0, 0}, .position = {st.x, 210}, .size = {150, 96}}, "",
                                [s, key] { if (s) s->Button(key); }, {0.22f, 0.26f, 0.36f, 1}).object();
    ui::imageRect(b, {.name = "Icon", .anchor = {0, 0.5f}, .position = {34, 10}, .size = {40, 40}}, {.sprite = st.sprite, .raycastTarget = false});
    // Kept in the kit or force field slot according to the key; it reads 0 until it is updated.
    UiText& count = ui::textRect(b, {.name = "Count", .anchor = {1, 0.5f}, .position = {-40, 10}, .size = {70, 40}}, {.text = "0", .size = 30});
    (key == saved::Kit ? shop.kit : shop.forceField) = &count;
    // The label is fixed text, unlike the item tags made from their price constants, so a changed
    // price must stop the build until the text is changed too.
    static_assert(PanelShop::stockPrice == 20, "the price label's text says 20 coins");
    ownLabel(&ui::textRect(b, {.name = "Price", .anchor = {0.5f, 0}, .position = {0, 18}, .size = {130, 26}},
                           {.text = "20 coins", .size = 20, .color = {1, 0.85f, 0.3f, 1}}),
             own_texts::StockPrice);
  }

  // The plate: text field, buy, colour (the plate scene), help.
  SceneObject& field = ui::rect(p, {.name = "PlateField", .anchor = {0, 0}, .position = {170, 90}, .size = {280, 56}});
  ui::image(field, {.sprite = "white", .color = {0.92f, 0.93f, 0.96f, 1}});
  auto& input = field.addComponent<UiInputField>();
  input.placeholder = "Enter text...";
  input.characterLimit = PanelShop::plateLimit;
  shop.inputField = &input;
  // One field held twice: the shop and the menu both reach the plate text through it.
  menu.plateField = &input;
  // Captions in menu.texts belong to the menu's numbered slots; those without a slot in this panel
  // go through ownLabel instead.
  menu.texts[6] =
      menuButton(
          parts, p, {.name = "BuyPlate", .anchor = {0, 0}, .position = {405, 90}, .size = {180, 56}}, "BUY  50",
          [s] {
            if (s) s->SetBackNumber();
          },
          {0.18f, 0.7f, 0.3f, 1}, 26)
          .caption;
  ownLabel(menuButton(parts, p, {.name = "PlateColor", .anchor = {0, 0}, .position = {560, 90}, .size = {120, 56}}, "Colour",
                      [s] { if (s) s->SceneColor(); }, {0.55f, 0.35f, 0.8f, 1}, 24)
               .caption,
           own_texts::Colour);
  menu.texts[7] = &ui::textRect(p, {.name = "PlateInfo", .anchor = {0, 0}, .pivot = {0, 0.5f}, .position = {40, 40}, .size = {620, 40}},
                                {.text = "Here you can buy a label and set the colour of the license plate", .size = 20, .align = TextAlign::Left});
  menuButton(parts, p, {.name = "Help", .anchor = {0, 0}, .position = {720, 90}, .size = {56, 56}}, "?", [s] { if (s) s->Reference(); },
             {0.4f, 0.42f, 0.5f, 1});
  // Opens from its bottom left corner at 30, 130 up to 510, 330. It therefore overlaps the two
  // stock buttons while shown, but stays above the plate row, whose top is at 118.
  SceneObject& reference = ui::rect(p, {.name = "PanelReference", .anchor = {0, 0}, .pivot = {0, 0}, .position = {30, 130}, .size = {480, 200}, .active = false});
  ui::image(reference, {.sprite = "panel", .color = {0.08f, 0.1f, 0.16f, 0.97f}});
  ownLabel(&ui::textRect(reference, {.name = "Text", .size = {440, 170}},
                         {.text = "Karts, wheels and the sunset sky cost diamonds; kits, force fields and the plate cost coins.",
                          .size = 20}),
           own_texts::ShopHelp);
  shop.panelReference = &reference;

  // A video for 100 coins.
  const ui::ButtonParts videoButton =
      menuButton(parts, p, {.name = "Video", .anchor = {1, 0}, .position = {-160, 90}, .size = {240, 70}}, "+100 coins",
                 [s] { if (s) s->PlayVideo(); }, {0.9f, 0.55f, 0.1f, 1}, 28);
  ownLabel(videoButton.caption, own_texts::VideoCoins);
  SceneObject& video = videoButton.object();
  // The shop keeps the video button and the ring below as a pair at the same spot; the ring starts
  // hidden.
  shop.button3 = &video;
  shop.load = &ui::rect(p, {.name = "Load", .anchor = {1, 0}, .position = {-160, 90}, .size = {56, 56}, .active = false});
  ui::image(*shop.load, {.sprite = "ring", .raycastTarget = false});

  // The energy panel and the plus button that opens it.
  UiText* energyTitle = nullptr;
  SceneObject& ep = panel(canvas, "PanelEnergy", "Energy", {600, 360}, &energyTitle);
  PanelEnergy& pe = ep.addComponent<PanelEnergy>();
  // Gives the energy panel its way back to the shop; shop.panelEnergy below is the link in the
  // other direction, to the panel's object.
  pe.panelShop = &shop;
  pe.text = energyTitle;
  Ref<PanelEnergy> e(&pe);
  // Closing goes through the shop's own method rather than showPanel, so a change to how this
  // panel closes belongs in PanelShop.
  menuButton(parts, ep, {.name = "Close", .anchor = {1, 1}, .position = {-45, -42}, .size = {56, 56}}, "X",
             [s] { if (s) s->ClosePanelEnergy(); }, {0.75f, 0.25f, 0.22f, 1});
  ownLabel(&ui::textRect(ep, {.name = "Info", .anchor = {0.5f, 1}, .position = {0, -110}, .size = {540, 40}},
                         {.text = "Refill to 5", .size = 26}),
           own_texts::RefillToFive);
  const ui::ButtonParts watch = menuButton(parts, ep, {.name = "Watch", .position = {-140, -40}, .size = {230, 90}}, "Watch video",
                                           [e] { if (e) e->PlayVideo(); }, {0.9f, 0.55f, 0.1f, 1}, 28);
  ownLabel(watch.caption, own_texts::WatchVideo);
  // Same pairing as in the shop: the ring is centred on the Watch button and starts hidden.
  pe.button = &watch.object();
  pe.load = &ui::rect(ep, {.name = "Load", .position = {-140, -40}, .size = {60, 60}, .active = false});
  ui::image(*pe.load, {.sprite = "ring", .raycastTarget = false});
  // The caption is fixed text with the diamond drawn to its right. The purchase is handled by the
  // shop, not by PanelEnergy.
  SceneObject& buy = menuButton(parts, ep, {.name = "BuyEnergy", .position = {140, -40}, .size = {230, 90}}, "2",
                                [s] { if (s) s->BuyEnergy(); }, {0.18f, 0.6f, 0.8f, 1}, 34).object();
  ui::imageRect(buy, {.name = "Diamond", .position = {40, 0}, .size = {34, 34}}, {.sprite = "star", .color = kDiamond, .raycastTarget = false});
  parts.panelEnergy = &pe;
  // Copied here, so the backdrop must already be in parts; setting parts.bg later would not reach
  // the shop.
  shop.BG = parts.bg;
  shop.panelEnergy = &ep;
  menu.panelEnergy = &ep;

  Energy& energy = scenes::built(parts.energy);
  energy.panelShop = &shop;
  // Taken without a check: buildEnergy must have stored the plus object before this runs.
  SceneObject& plus = *energy.plus;
  ui::image(plus, {.sprite = "circle", .color = {0.18f, 0.7f, 0.3f, 1}});
  Ref<StartCamera> m(&menu);
  // Made with ui::button on the existing object instead of menuButton, so the click sound has to
  // be called by hand, before the shop's action as elsewhere.
  ui::button(plus, {.caption = "+", .captionSize = 30, .onClick = [s, m] {
                      if (m) m->Click();
                      if (s) s->Energy();
                    }});
}

}  // namespace kart::menu_scene
