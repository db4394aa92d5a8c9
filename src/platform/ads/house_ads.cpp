#include "platform/ads/house_ads.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <numbers>

#include "platform/core/log.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_rect.h"

namespace kart {

namespace {

constexpr int kLongestAdvertSeconds = 120;

// The poster in canvas units. The canvas never gets narrower than kMinWidth, so the card with a
// margin either side fits a portrait screen too; the buttons and the test badge sit above it.
constexpr float kMinWidth = 1060;
constexpr Vec2 kCard{980, 420};
constexpr float kRim = 6, kCardRadius = 28;
// The glow round the card breathes out and back; the card itself keeps still, so its edges stay
// on the same pixels and sharp.
constexpr float kGlowSlice = 120, kGlowMargin = 74, kGlowBreath = 10;
constexpr Vec2 kShine{200, 360};
constexpr float kShineSlice = 100, kShineTravel = 400;
constexpr float kChequer = 20;
constexpr int kChequerColumns = 45;
constexpr float kBarHeight = 22, kBarInset = 5;

// Every plate of the poster is the round picture in nine slices: corners of `radius` canvas units
// at any plate size.
ui::ImageDef plate(Color color, float radius, bool raycastTarget = false) {
  return {.sprite = "disc", .color = color, .raycastTarget = raycastTarget, .slice = {.border = 0.5f, .size = radius}};
}

// A soft glow over a rectangle: the soft spot in nine slices, fading out over its edges.
ui::ImageDef glow(Color color, float slice) {
  return {.sprite = "soft", .color = color, .raycastTarget = false, .slice = {.border = 0.5f, .size = slice}};
}

// A button on the top right: a light rim round a dark plate, the caption on it.
UiButton& button(SceneObject& parent, const char* name, const char* caption, Color face, std::function<void()> onClick) {
  SceneObject& o = ui::rect(parent, {.name = name, .anchor = {1, 1}, .pivot = {1, 0.5f}, .position = {-30, -66}, .size = {200, 72}});
  ui::image(o, plate({0.62f, 0.66f, 0.76f, 1}, 18, true));
  ui::imageRect(o, {.name = "Face", .anchor = {0, 0}, .anchorMax = Vec2{1, 1}, .size = {-6, -6}}, plate(face, 15));
  return ui::button(o, {.caption = caption, .onClick = std::move(onClick)});
}

// The chequered flag's band across the top of the card: white squares on a dark strip.
void chequerBand(SceneObject& card) {
  SceneObject& band = ui::rect(card, {.name = "Chequers", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -26},
                                      .size = {kChequer * kChequerColumns, 2 * kChequer}});
  ui::image(band, {.color = {0.02f, 0.03f, 0.07f, 1}, .raycastTarget = false});
  for (int row = 0; row < 2; ++row)
    for (int column = row % 2; column < kChequerColumns; column += 2)
      ui::imageRect(band, {.name = "Square", .anchor = {0, 0}, .pivot = {0, 0},
                           .position = {kChequer * static_cast<float>(column), kChequer * static_cast<float>(row)},
                           .size = {kChequer, kChequer}},
                    {.color = {0.92f, 0.94f, 1, 1}, .raycastTarget = false});
}

}  // namespace

HouseAds::HouseAds(World& world, WebClient& web, std::string serviceUrl)
    : AdSession(world), web_(web), url_(std::move(serviceUrl)) {}

HouseAds::~HouseAds() {
  if (SceneObject* o = overlay_.get()) world().destroy(*o);
}

void HouseAds::initialize(const std::string& gameId, bool testMode) {
  if (!isValidAdsGameId(gameId)) {
    logLine("ads", "the advert game identifier must be seven decimal digits; adverts stay off");
    return;
  }
  if (url_.empty()) {
    logLine("ads", "no web service is configured; adverts stay off");
    return;
  }
  initialized_ = true;
  testMode_ = testMode;
  // Fetched ahead, so that the first offer of a race has its advert ready.
  for (const char* placement : {"video", "rewardedVideo"}) request(placement);
}

void HouseAds::request(const std::string& placement) {
  Advert& ad = adverts_[placement];
  ad.request = web_.post(url_, {{"advert", placement}});
  ad.retryIn = 0;
}

bool HouseAds::isReady(const std::string& placement) {
  if (!initialized_ || active()) return false;
  auto it = adverts_.find(placement);
  if (it == adverts_.end()) {
    request(placement);
    return false;
  }
  return it->second.ready;
}

void HouseAds::show(const std::string& placement, OnFinish onFinish) {
  if (!isReady(placement)) return failWithoutShowing(std::move(onFinish));
  const Advert& ad = adverts_[placement];
  showing_ = placement;
  left_ = ad.seconds;
  shown_ = 0;
  sinceHeartbeat_ = 0;
  heartbeat_ = nullptr;
  begin(std::move(onFinish));
  buildOverlay(ad);
}

void HouseAds::buildOverlay(const Advert& ad) {
  auto root = std::make_unique<SceneObject>(kOverlayName);
  Canvas& canvas = root->addComponent<Canvas>();
  canvas.sortOrder = 1000;  // above every scene canvas
  canvas.minWidth = kMinWidth;
  // Covers the whole screen and catches every press meant for the game.
  ui::image(ui::fill(*root, "AdvertBackdrop"), {.color = {0.05f, 0.05f, 0.08f, 1}});
  // The poster: a glow breathing round a framed card, a chequered band, the title, a shine
  // sweeping across and, at the bottom, the seconds left over a bar that fills with them.
  SceneObject& poster = ui::rect(*root, {.name = kPosterName, .anchor = {0.5f, 0.48f}, .size = kCard});
  ui::imageRect(poster, {.name = kGlowName, .size = kCard + 2 * kGlowMargin}, glow({0.35f, 0.6f, 1, 0.4f}, kGlowSlice));
  ui::imageRect(poster, {.name = "Rim", .size = kCard}, plate({0.42f, 0.66f, 1, 1}, kCardRadius));
  ui::imageRect(poster, {.name = "Card", .size = kCard - 2 * kRim}, plate({0.07f, 0.13f, 0.34f, 1}, kCardRadius - kRim));
  ui::imageRect(poster, {.name = kShineName, .size = kShine}, glow({0.6f, 0.8f, 1, 0}, kShineSlice));
  chequerBand(poster);
  ui::textRect(poster, {.name = "AdvertTitle", .anchor = {0.5f, 1}, .position = {0, -168}, .size = {880, 140}},
               {.text = ad.title, .size = 54});
  ui::textRect(poster, {.name = kCountdownName, .anchor = {0.5f, 0}, .position = {0, 108}, .size = {200, 60}},
               {.text = std::to_string(ad.seconds), .size = 44, .color = {1, 0.86f, 0.35f, 1}});
  ui::imageRect(poster, {.name = "Track", .anchor = {0.5f, 0}, .position = {0, 50}, .size = {820, kBarHeight}},
                plate({0.02f, 0.05f, 0.14f, 1}, kBarHeight / 2));
  UiImage& bar = ui::imageRect(poster, {.name = kProgressName, .anchor = {0.5f, 0}, .position = {0, 50},
                                        .size = {820 - 2 * kBarInset, kBarHeight - 2 * kBarInset}},
                               plate({1, 0.8f, 0.2f, 1}, kBarHeight / 2 - kBarInset));
  bar.fillMethod = FillMethod::Horizontal;
  bar.fillAmount = 0;
  if (testMode_) {
    SceneObject& badge = ui::rect(*root, {.name = "AdvertTestBadge", .anchor = {0, 1}, .pivot = {0, 0.5f}, .position = {30, -66}, .size = {124, 52}});
    ui::image(badge, plate({1, 0.8f, 0.1f, 1}, 14));
    ui::text(ui::fill(badge, kTestLabelName), {.text = "TEST", .size = 32, .color = {0.12f, 0.09f, 0.02f, 1}});
  }
  button(*root, kSkipName, "Skip", {0.15f, 0.16f, 0.21f, 1}, [this] { close(AdResult::Skipped); });
  button(*root, kCloseName, "Close", {0.14f, 0.45f, 0.25f, 1}, [this] { close(AdResult::Finished); }).object().setActive(false);
  SceneObject& added = world().add(std::move(root));
  world().keepAcrossLoads(added);
  overlay_ = Ref<SceneObject>(&added);
}

void HouseAds::close(AdResult result) {
  if (!active()) return;
  if (SceneObject* o = overlay_.get()) world().destroy(*o);
  overlay_ = nullptr;
  heartbeat_ = nullptr;
  finish(result);
}

void HouseAds::tick(double dt) {
  for (auto& [placement, ad] : adverts_) {
    if (ad.request && ad.request->done) {
      WebRequest r = std::move(ad.request);
      ad.request = nullptr;
      std::string title;
      int seconds = 0;
      if (r->ok) {
        for (auto& [k, v] : decodeForm(r->text)) {
          if (k == "title") title = v;
          if (k == "seconds") std::from_chars(v.data(), v.data() + v.size(), seconds);
        }
      }
      if (!title.empty() && seconds > 0 && seconds <= kLongestAdvertSeconds) {
        ad.ready = true;
        ad.title = title;
        ad.seconds = seconds;
      } else {
        ad.retryIn = kRetrySeconds;
      }
    } else if (!ad.request && !ad.ready && ad.retryIn > 0) {
      ad.retryIn -= dt;
      if (ad.retryIn <= 0) request(placement);
    }
  }
  if (!active()) return;

  if (heartbeat_ && heartbeat_->done) {
    bool alive = heartbeat_->ok;
    heartbeat_ = nullptr;
    if (!alive) return close(AdResult::Failed);
  }
  sinceHeartbeat_ += dt;
  if (!heartbeat_ && sinceHeartbeat_ >= kHeartbeatSeconds) {
    sinceHeartbeat_ = 0;
    heartbeat_ = web_.post(url_, {{"advert", showing_}});
  }

  SceneObject* overlay = overlay_.get();
  if (!overlay) return close(AdResult::Failed);
  left_ -= dt;
  shown_ += dt;
  if (SceneObject* poster = overlay->findChild(kPosterName)) {
    const Advert& ad = adverts_[showing_];
    // The shine crosses the card every two seconds, fading in and out at its ends so that it never
    // spills past the card's edge; the glow breathes in and out about every two seconds.
    const double sweep = std::fmod(shown_ / 2.0, 1.0);
    if (SceneObject* shine = poster->findChild(kShineName)) {
      shine->getComponent<UiRect>()->anchoredPosition = Vec2(static_cast<float>(kShineTravel * (2 * sweep - 1)), 0);
      shine->getComponent<UiImage>()->color.a = 0.22f * static_cast<float>(std::sin(std::numbers::pi * sweep));
    }
    if (SceneObject* glow = poster->findChild(kGlowName)) {
      const float breath = static_cast<float>(std::sin(shown_ * 3));
      glow->getComponent<UiRect>()->sizeDelta = kCard + 2 * (kGlowMargin + kGlowBreath * breath);
      glow->getComponent<UiImage>()->color.a = 0.4f + 0.15f * breath;
    }
    if (SceneObject* bar = poster->findChild(kProgressName))
      bar->getComponent<UiImage>()->fillAmount = ad.seconds > 0 ? std::clamp(static_cast<float>(1 - left_ / ad.seconds), 0.0f, 1.0f) : 1.0f;
    if (SceneObject* countdown = poster->findChild(kCountdownName))
      countdown->getComponent<UiText>()->text = left_ > 0 ? std::to_string(static_cast<int>(std::ceil(left_))) : "";
  }
  if (SceneObject* skip = overlay->findChild(kSkipName)) skip->setActive(left_ > 0);
  if (SceneObject* done = overlay->findChild(kCloseName)) done->setActive(left_ <= 0);
}

}  // namespace kart
