#include "app/json_line.h"

#include <cmath>
#include <cstdio>

namespace kart {

std::string JsonLine::quote(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

void JsonLine::key(std::string_view k) {
  if (body_.size() > 1) body_ += ',';
  body_ += quote(k);
  body_ += ':';
}

JsonLine& JsonLine::add(std::string_view k, std::string_view text) {
  key(k);
  body_ += quote(text);
  return *this;
}
JsonLine& JsonLine::add(std::string_view k, long long number) {
  key(k);
  body_ += std::to_string(number);
  return *this;
}
JsonLine& JsonLine::add(std::string_view k, double number) {
  key(k);
  if (!std::isfinite(number)) {
    body_ += "null";
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", number);
    body_ += buf;
  }
  return *this;
}
JsonLine& JsonLine::add(std::string_view k, bool flag) {
  key(k);
  body_ += flag ? "true" : "false";
  return *this;
}
JsonLine& JsonLine::addNull(std::string_view k) {
  key(k);
  body_ += "null";
  return *this;
}
JsonLine& JsonLine::addRaw(std::string_view k, std::string_view json) {
  key(k);
  body_ += json;
  return *this;
}

}  // namespace kart
