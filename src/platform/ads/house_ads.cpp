#include "platform/ads/house_ads.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

#include "platform/core/log.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_rect.h"

namespace kart {

namespace {

constexpr int kLongestAdvertSeconds = 120;

// A line of text centred on its anchor, wide enough for a title.
UiText& label(SceneObject& parent, const char* name, const std::string& text, Vec2 anchor, Vec2 position, float size) {
  return ui::textRect(parent, {.name = name, .anchor = anchor, .position = position, .size = {900, size * 1.6f}},
                      {.text = text, .size = size});
}

UiButton& button(SceneObject& parent, const char* name, const char* caption, std::function<void()> onClick) {
  return ui::buttonRect(parent, {.name = name, .anchor = {1, 1}, .position = {-140, -60}, .size = {220, 80}},
                        {.sprite = "button", .color = {0.2f, 0.2f, 0.25f, 1}},
                        {.caption = caption, .onClick = std::move(onClick)});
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
  root->addComponent<Canvas>().sortOrder = 1000;  // above every scene canvas
  // Covers the whole screen and catches every press meant for the game.
  ui::image(ui::fill(*root, "AdvertBackdrop"), {.color = {0.05f, 0.05f, 0.08f, 1}});
  // The poster: a framed card with a glow sweeping across it and a bar that fills over the
  // advert's seconds, the title on it.
  SceneObject& poster = ui::rect(*root, {.name = kPosterName, .anchor = {0.5f, 0.55f}, .size = {980, 420}});
  ui::image(poster, {.sprite = "button", .color = {0.12f, 0.3f, 0.75f, 1}, .raycastTarget = false});
  ui::imageRect(poster, {.name = "Inner", .size = {940, 380}}, {.sprite = "button", .color = {0.08f, 0.16f, 0.4f, 1}, .raycastTarget = false});
  ui::imageRect(poster, {.name = kShineName, .size = {300, 380}}, {.sprite = "soft", .color = {0.5f, 0.75f, 1, 0.35f}, .raycastTarget = false});
  ui::imageRect(poster, {.name = kProgressName, .anchor = {0.5f, 0}, .position = {0, 40}, .size = {800, 16}},
                {.sprite = "bar", .color = {1, 0.8f, 0.2f, 1}, .fillMethod = FillMethod::Horizontal, .fillAmount = 0, .raycastTarget = false});
  label(*root, "AdvertTitle", ad.title, {0.5f, 0.6f}, {0, 0}, 56);
  label(*root, kCountdownName, std::to_string(ad.seconds), {0.5f, 0.45f}, {0, 0}, 40);
  if (testMode_) label(*root, kTestLabelName, "TEST", {0, 1}, {120, -50}, 36).color = {1, 0.8f, 0.1f, 1};
  button(*root, kSkipName, "Skip", [this] { close(AdResult::Skipped); });
  button(*root, kCloseName, "Close", [this] { close(AdResult::Finished); }).object().setActive(false);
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
    // The glow crosses the card every two seconds; the card breathes a little.
    const double sweep = std::fmod(shown_ / 2.0, 1.0);
    if (SceneObject* shine = poster->findChild(kShineName))
      shine->getComponent<UiRect>()->anchoredPosition = Vec2(static_cast<float>(-640 + 1280 * sweep), 0);
    if (SceneObject* bar = poster->findChild(kProgressName))
      bar->getComponent<UiImage>()->fillAmount = ad.seconds > 0 ? std::clamp(static_cast<float>(1 - left_ / ad.seconds), 0.0f, 1.0f) : 1.0f;
    poster->transform().setLocalScale(Vec3(1 + 0.015f * static_cast<float>(std::sin(shown_ * 3)), 1 + 0.015f * static_cast<float>(std::sin(shown_ * 3)), 1));
  }
  for (std::size_t i = 0; i < overlay->childCount(); ++i) {
    SceneObject& c = overlay->child(i);
    if (c.name() == kCountdownName)
      c.getComponent<UiText>()->text = left_ > 0 ? std::to_string(static_cast<int>(std::ceil(left_))) : "";
    if (c.name() == kSkipName) c.setActive(left_ > 0);
    if (c.name() == kCloseName) c.setActive(left_ <= 0);
  }
}

}  // namespace kart
