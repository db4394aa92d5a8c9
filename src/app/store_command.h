#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/store/store.h"

namespace kart {

// `kart store dump | get KEY | set KEY int|float|string VALUE | reset`, checked before any
// store is opened so that a usage error touches no file.
struct StoreCommand {
  enum class Verb { Dump, Get, Set, Reset };
  Verb verb = Verb::Dump;
  Store::Entry entry{{}, Store::Type::Int};  // the key (get, set) and the value (set)
  bool writes() const { return verb == Verb::Set || verb == Verb::Reset; }
};

struct StoreCommandParse {
  StoreCommand command;
  std::string error;  // non-empty: a usage error (exit code 2), with the usage text
};

StoreCommandParse parseStoreCommand(const std::vector<std::string>& args);

// Runs a checked command. Returns the exit code: 0 done, 1 key not set (get) or the write did
// not reach the file (the reason goes to err).
int runStoreCommand(const StoreCommand& command, Store& store, std::ostream& out, std::ostream& err);

// Both steps; exit code 2 on a usage error.
int runStoreCommand(const std::vector<std::string>& args, Store& store, std::ostream& out, std::ostream& err);

}  // namespace kart
