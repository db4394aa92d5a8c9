#pragma once
// The kart's paint: three liveries ("kart0".."kart2") and three wheel sets ("wheel0".."wheel2"),
// each one 128 x 128 picture that holds every paint of the model in a fixed place. The model's
// pieces take their uvs from here, so swapping the picture repaints the whole kart (the garage
// and the race switch karts by swapping the texture name).
#include "platform/render/image.h"
#include "platform/render/mesh_builder.h"

namespace kart::kart_paint {

inline constexpr int kVariants = 3;
inline constexpr int kSize = 128;

// Paints of a livery. Paint and Decor are the body's colour, Decor with the livery's pattern
// (stripes, chequers, chevrons); Roundel is a white disc on the body colour.
enum class Body { Paint, Decor, Accent, Roundel, Chassis, Seat, Metal, Exhaust, Suit, Helmet, Visor, Glove, Bumper, Steering };
// Paints of a wheel set: the tread runs round the tyre (u once around), Face is the tyre's side
// with the rim and spokes as a disc, Hub the wheel nut.
enum class Wheel { Tread, Face, Hub };

UvRect uv(Body paint);
UvRect uv(Wheel paint);

// `variant` outside 0..kVariants-1 paints variant 0.
Image livery(int variant);
// A livery's main colours, for pictures of the kart drawn apart from the model.
struct LiveryColours {
  Vec3 paint, accent, suit, helmet, helmetStripe, visor;
};
LiveryColours colours(int variant);
Image wheelSet(int variant);

}  // namespace kart::kart_paint
