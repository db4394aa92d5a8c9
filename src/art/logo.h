#pragma once
// The game's name as the menu's title: "KART" in slanted letters, warm yellow into orange with a
// dark rim and a drop shadow, over a chequered strip. 4:1, transparent round the letters.
#include "platform/render/image.h"

namespace kart {

Image logoPicture();

}  // namespace kart
