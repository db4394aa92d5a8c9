#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace kart {

class Store;

// `kart store dump | get KEY | set KEY int|float|string VALUE | reset`.
// Returns the exit code: 0 done, 1 key not set (get), 2 usage error.
int runStoreCommand(const std::vector<std::string>& args, Store& store, std::ostream& out, std::ostream& err);

}  // namespace kart
