#pragma once
// Sound through OpenAL Soft: each AudioSource gets an OpenAL source while it plays; the clips
// are synthesised once at start-up. Sounds are not placed in space (all play as 2D).
#include <memory>

#include "platform/audio/audio_backend.h"

namespace kart {

class OpenAlAudio : public AudioBackend {
 public:
  // Opens the default output device; null when there is none.
  static std::unique_ptr<OpenAlAudio> open();
  ~OpenAlAudio() override;

  void update(World& world, double dt) override;
  bool silent() const override { return false; }
  int activeVoices() const;

 private:
  OpenAlAudio();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kart
