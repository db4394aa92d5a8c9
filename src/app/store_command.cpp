#include "app/store_command.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/json_line.h"
#include "platform/store/store.h"

namespace kart {

namespace {

constexpr const char* kUsage =
    "usage: kart store dump | get KEY | set KEY int|float|string VALUE | reset  [--store PATH]\n";

std::string floatText(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  return buf;
}

}  // namespace

int runStoreCommand(const std::vector<std::string>& args, Store& store, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << kUsage;
    return 2;
  }
  const std::string& verb = args[0];
  if (verb == "dump" && args.size() == 1) {
    // {"Key":{"type":"int","value":3},...}: types are kept so that a dump can be read back.
    std::string json = "{";
    bool first = true;
    for (const auto& e : store.entries()) {
      if (!first) json += ',';
      first = false;
      JsonLine v;
      v.add("type", typeName(e.type));
      if (e.type == Store::Type::Int) v.add("value", static_cast<long long>(e.i));
      else if (e.type == Store::Type::Float) v.add("value", static_cast<double>(e.f));
      else v.add("value", e.s);
      json += JsonLine::quote(e.key) + ":" + v.str();
    }
    out << json << "}\n";
    return 0;
  }
  if (verb == "get" && args.size() == 2) {
    for (const auto& e : store.entries()) {
      if (e.key != args[1]) continue;
      if (e.type == Store::Type::Int) out << e.i << "\n";
      else if (e.type == Store::Type::Float) out << floatText(e.f) << "\n";
      else out << e.s << "\n";
      return 0;
    }
    err << "kart store: " << args[1] << " is not set\n";
    return 1;
  }
  if (verb == "set" && args.size() == 4) {
    const std::string& key = args[1];
    const std::string& type = args[2];
    const std::string& value = args[3];
    if (key.empty()) {
      err << "kart store: the key must not be empty\n";
      return 2;
    }
    if (type == "int") {
      std::int32_t n;
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (ec != std::errc() || p != value.data() + value.size()) {
        err << "kart store: " << value << " is not a 32-bit integer\n";
        return 2;
      }
      store.setInt(key, n);
    } else if (type == "float") {
      char* end = nullptr;
      errno = 0;
      float f = std::strtof(value.c_str(), &end);
      if (value.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(f)) {
        err << "kart store: " << value << " is not a float\n";
        return 2;
      }
      store.setFloat(key, f);
    } else if (type == "string") {
      store.setString(key, value);
    } else {
      err << "kart store: the type must be int, float or string\n" << kUsage;
      return 2;
    }
    return 0;
  }
  if (verb == "reset" && args.size() == 1) {
    store.deleteAll();
    out << "kart store: every key deleted\n";
    return 0;
  }
  err << kUsage;
  return 2;
}

}  // namespace kart
