#pragma once
#include <string>
#include <string_view>

namespace kart {

// Builds one JSON object on a single line, fields in the order they are added.
class JsonLine {
 public:
  JsonLine& add(std::string_view key, std::string_view text);
  JsonLine& add(std::string_view key, const char* text) { return add(key, std::string_view(text)); }
  JsonLine& add(std::string_view key, long long number);
  JsonLine& add(std::string_view key, int number) { return add(key, static_cast<long long>(number)); }
  JsonLine& add(std::string_view key, double number);
  JsonLine& add(std::string_view key, bool flag);
  JsonLine& addNull(std::string_view key);
  JsonLine& addRaw(std::string_view key, std::string_view json);
  std::string str() const { return body_ + "}"; }
  static std::string quote(std::string_view text);

 private:
  void key(std::string_view k);
  std::string body_ = "{";
};

}  // namespace kart
