// <AL/efx.h> for the browser build: Web Audio has no effects extension, and emscripten's OpenAL
// refuses context attributes it does not know. The game asks for no effect sends at all, so the
// name stands for a hint that emscripten ignores.
#pragma once
#define ALC_MAX_AUXILIARY_SENDS 0x1010 /* ALC_MONO_SOURCES */
