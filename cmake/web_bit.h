// <bit> for the browser build: emscripten 3.1.6's libc++ lacks std::bit_cast, which clang 14
// has as a builtin.
#pragma once
#include_next <bit>

#include <type_traits>

namespace std {

template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace std
