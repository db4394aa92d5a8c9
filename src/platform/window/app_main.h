#pragma once
// Included by the one file that defines main(). On Android, SDL's Java activity loads the game as
// a shared library and calls SDL_main; SDL_main.h renames main() to it. Elsewhere it is empty.
#ifdef __ANDROID__
#include <SDL_main.h>
#endif
