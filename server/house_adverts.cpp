#include "house_adverts.h"

#include <array>
#include <utility>

namespace kart::service {
namespace {

struct Entry {
  std::string_view placement;
  std::string_view title;
  int seconds;
};

// Add a row here to serve a house advert for another placement.
constexpr std::array kAdverts{
    Entry{"video", "Kart: Tracks & Trophies \xE2\x80\x94 new tracks, new karts", 15},
    Entry{"rewardedVideo", "Kart: Tracks & Trophies \xE2\x80\x94 race the whole cup", 15},
};

}  // namespace

std::optional<HouseAdvert> HouseAdverts::find(std::string_view placement) {
  for (const auto& entry : kAdverts) {
    if (entry.placement == placement) return HouseAdvert{std::string(entry.title), entry.seconds};
  }
  return std::nullopt;
}

}  // namespace kart::service
