#include "platform/window/app_storage.h"

#ifdef __ANDROID__
#include <SDL_system.h>
#endif

namespace kart {

std::string appStorageDirectory() {
#ifdef __ANDROID__
  // Private to the app, kept across updates, removed with it; needs no permission.
  if (const char* path = SDL_AndroidGetInternalStoragePath()) return path;
#endif
  return {};
}

}  // namespace kart
