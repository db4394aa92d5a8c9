#pragma once
// For tests that open a real GL context under the leak checker.
namespace kart::testing {

// Mesa, LLVM and the drivers keep caches for the life of the process on purpose. The leak checker
// can only name (and so excuse) libraries still loaded at exit, so this pins the GL stack in
// memory before SDL loads and unloads it. Linking this also brings the suppressions that excuse
// those libraries. Call before the first window opens; later calls do nothing more.
void pinGlLibraries();

}  // namespace kart::testing
