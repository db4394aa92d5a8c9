#pragma once
// The parts one build stage leaves for the next (MenuParts, RaceParts) are read through built():
// a part that no earlier stage made is a programmer error, and the assert names the line that
// wanted it (in a test run it stops there instead of dereferencing null).
#include <source_location>
#include <string>

#include "platform/core/log.h"
#include "platform/core/ref.h"

namespace kart::scenes {

template <class T>
T& built(const Ref<T>& part, std::source_location where = std::source_location::current()) {
  KART_ASSERT(part, std::string("a part read at ") + where.file_name() + ":" + std::to_string(where.line()) +
                        " was not made by an earlier build stage");
  return *part.get();
}

}  // namespace kart::scenes
