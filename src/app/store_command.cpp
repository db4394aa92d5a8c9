/*
 * Turns the words of a store command into a checked StoreCommand, then runs it against a store and
 * gives the exit code. Parsing only fills a command or an error text and has no store at hand, so
 * the overload taking words returns 2 before the store is used. Dump and Get read store.entries()
 * and return at once; Set and Reset go through the store's own calls, with saveProblem() asked
 * both before and after.
 */
#include "app/store_command.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/json_line.h"

namespace kart {

namespace {

constexpr const char* kUsage =
    "usage: kart store dump | get KEY | set KEY int|float|string VALUE | reset  [--store PATH]\n";

std::string floatText(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  return buf;
}

std::string parseValue(const std::string& type, const std::string& value, Store::Entry& e) {
  if (type == "int") {
    e.type = Store::Type::Int;
    // "12x" parses as 12 and leaves p on the x, so p must reach the end; ec catches an empty text
    // and a value out of range.
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), e.i);
    if (ec != std::errc() || p != value.data() + value.size()) return value + " is not a 32-bit integer";
  } else if (type == "float") {
    e.type = Store::Type::Float;
    char* end = nullptr;
    // strtof reports overflow through errno and never clears it, so a stale ERANGE would reject a
    // good number.
    errno = 0;
    e.f = std::strtof(value.c_str(), &end);
    // An empty text leaves end on the terminator and needs its own test; "inf" and "nan" parse
    // without error and are stopped by isfinite.
    if (value.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(e.f)) return value + " is not a float";
  } else if (type == "string") {
    e.type = Store::Type::String;
    e.s = value;
  } else {
    return "the type must be int, float or string";
  }
  return {};
}

}  // namespace

StoreCommandParse parseStoreCommand(const std::vector<std::string>& args) {
  StoreCommandParse r;
  StoreCommand& c = r.command;
  const std::string verb = args.empty() ? "" : args[0];
  if (verb == "dump" && args.size() == 1) {
    c.verb = StoreCommand::Verb::Dump;
  } else if (verb == "reset" && args.size() == 1) {
    c.verb = StoreCommand::Verb::Reset;
  } else if (verb == "get" && args.size() == 2) {
    c.verb = StoreCommand::Verb::Get;
    c.entry.key = args[1];
  } else if (verb == "set" && args.size() == 4) {
    c.verb = StoreCommand::Verb::Set;
    c.entry.key = args[1];
    if (c.entry.key.empty()) r.error = "the key must not be empty";
    else r.error = parseValue(args[2], args[3], c.entry);
  } else {
    r.error = args.empty() ? "a command is needed" : "not a store command: " + verb;
  }
  if (!r.error.empty()) r.error = "kart store: " + r.error + "\n" + kUsage;
  return r;
}

int runStoreCommand(const StoreCommand& c, Store& store, std::ostream& out, std::ostream& err) {
  // A problem that is already there stops a write before the store is touched, which is what makes
  // "nothing was changed" true. Reads go on regardless.
  if (c.writes() && !store.saveProblem().empty()) {
    err << "kart store: nothing was changed: " << store.saveProblem() << "\n";
    return 1;
  }
  switch (c.verb) {
    case StoreCommand::Verb::Dump: {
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
    case StoreCommand::Verb::Get:
      for (const auto& e : store.entries()) {
        if (e.key != c.entry.key) continue;
        if (e.type == Store::Type::Int) out << e.i << "\n";
        else if (e.type == Store::Type::Float) out << floatText(e.f) << "\n";
        else out << e.s << "\n";
        return 0;
      }
      err << "kart store: " << c.entry.key << " is not set\n";
      return 1;
    case StoreCommand::Verb::Set:
      // parseValue set the type together with the matching field, so the type tells which of i, f
      // and s holds the value.
      if (c.entry.type == Store::Type::Int) store.setInt(c.entry.key, c.entry.i);
      else if (c.entry.type == Store::Type::Float) store.setFloat(c.entry.key, c.entry.f);
      else store.setString(c.entry.key, c.entry.s);
      break;
    case StoreCommand::Verb::Reset: store.deleteAll(); break;
  }
  // Only Set and Reset get this far, and no problem stood before them, so one found now came with
  // this write.
  if (!store.saveProblem().empty()) {
    err << "kart store: write failed: " << store.saveProblem() << "\n";
    return 1;
  }
  if (c.verb == StoreCommand::Verb::Reset) out << "kart store: every key deleted\n";
  return 0;
}

int runStoreCommand(const std::vector<std::string>& args, Store& store, std::ostream& out, std::ostream& err) {
  StoreCommandParse parsed = parseStoreCommand(args);
  if (!parsed.error.empty()) {
    err << parsed.error;
    return 2;
  }
  return runStoreCommand(parsed.command, store, out, err);
}

}  // namespace kart
