#pragma once
// Sound through OpenAL Soft: each AudioSource gets an OpenAL source while it plays; the clips
// are synthesised once at start-up. Sounds are not placed in space (all play as 2D).
#include <memory>

#include "platform/audio/audio_backend.h"

namespace kart {

class OpenAlAudio : public AudioBackend {
 public:
  // Opens the default output device; null when there is none. Quiets OpenAL Soft first (see
  // quietEnvironment) so that a machine without a sound card prints nothing.
  static std::unique_ptr<OpenAlAudio> open();

  // What open() adds to the environment before the first OpenAL call, unless the user has set
  // it: no OpenAL Soft log, and, when `soundDeviceDir` (normally /dev/snd) holds no playback
  // device, no ALSA backend, whose library would print its failed look-ups on the console.
  // Sound servers (PipeWire, PulseAudio) are still tried.
  static void quietEnvironment(const char* soundDeviceDir);
  // Whether the directory holds an ALSA playback device (pcmC*D*p).
  static bool hasPlaybackDevice(const char* soundDeviceDir);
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
