#pragma once
#include <string>

namespace kart {

// The folder the system gives the app for its own files where there is one (Android's internal
// storage, through SDL), else empty: on the desktop the user's XDG folders apply.
std::string appStorageDirectory();

}  // namespace kart
