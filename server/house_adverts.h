#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kart::service {

// One of the game's own adverts, shown in place of a paid one.
struct HouseAdvert {
  std::string title;
  int seconds = 0;
};

// The table of house adverts by placement. Only listed placements have an
// advert: an unknown placement gets none (the game then shows no advert)
// rather than a catch-all, so a typo in a placement name shows up as a 404.
class HouseAdverts {
 public:
  // The advert for placement, or nullopt when there is none.
  static std::optional<HouseAdvert> find(std::string_view placement);
};

}  // namespace kart::service
