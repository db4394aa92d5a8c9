// <charconv> for the browser build: emscripten 3.1.6's libc++ lacks from_chars for float and
// double; these follow the standard's rules for chars_format::general on top of strtod.
#pragma once
#include_next <charconv>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace std {

template <class T>
inline from_chars_result kart_from_chars_floating(const char* first, const char* last, T& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  bool digitOrPoint = p != last && ((*p >= '0' && *p <= '9') || *p == '.');
  bool word = p != last && (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
  if (!digitOrPoint && !word) return {first, errc::invalid_argument};
  // No hex floats under the general format: "0x1" reads as 0 followed by "x1".
  std::string text(first, last);
  if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) text.resize(static_cast<size_t>(p - first) + 1);
  char* end = nullptr;
  errno = 0;
  long double v = std::strtold(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = static_cast<T>(v);
  return {stop, errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return kart_from_chars_floating(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return kart_from_chars_floating(first, last, value);
}

}  // namespace std
