#pragma once
// The parts one build stage leaves for the next (MenuParts, RaceParts) are read through built():
// a part that no earlier stage made is a programmer error, and the assert names the line that
// wanted it (in a test run it stops there instead of dereferencing null).
#include <string>

#include "platform/core/log.h"
#include "platform/core/ref.h"

namespace kart::scenes {

template <class T>
// (The compilers' builtins stand in for std::source_location, which the browser build's C++
// library does not have.)
T& built(const Ref<T>& part, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  KART_ASSERT(part, std::string("a part read at ") + file + ":" + std::to_string(line) +
                        " was not made by an earlier build stage");
  return *part.get();
}

}  // namespace kart::scenes
