#pragma once
// The licence plate as the store describes it, made safe to draw. The garage and the race show
// the same plate from the same keys; the store itself keeps whatever it holds.
#include <optional>
#include <string>

#include "platform/core/math.h"
#include "platform/store/store.h"

namespace kart::saved {

// The saved colour with the plate's alpha 0.8, each part clamped to 0..1; none without "R".
std::optional<Color> plateColor(const Store& store);

// At most 24 bytes of the stored text, cut between characters, without control characters.
std::string plateText(const std::string& stored);

}  // namespace kart::saved
