#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kart::service {

// Decides whether a player's report text may be stored.
class ReportValidator {
 public:
  static constexpr std::size_t kMaxBytes = 4000;

  // nullopt when the text is acceptable, else a short reason fit for a 400
  // answer: empty, longer than kMaxBytes bytes, not valid UTF-8, or holding a NUL.
  static std::optional<std::string> problem(std::string_view text);

  // True for well-formed UTF-8: no overlong forms, no surrogates, nothing
  // above U+10FFFF, no truncated sequence.
  static bool isValidUtf8(std::string_view text);
};

}  // namespace kart::service
