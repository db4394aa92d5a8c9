#pragma once
// Sound without a sound card: nothing is heard, but one-shots finish after their clip's length
// and loops play on, so that game code sees the same states as with a device.
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kart {

class NullAudio : public AudioBackend {
 public:
  void update(World& world, double dt) override;
  bool silent() const override { return true; }
  int starts = 0;  // sounds begun, for tests

 private:
  struct Voice {
    Ref<Component> source;
    int plays = 0;
    double remaining = 0;
  };
  double clipSeconds(const std::string& clip);
  std::vector<Voice> voices_;  // one per entry of sources_.all()
  std::map<std::string, double> lengths_;
  AudioSources sources_;
};

}  // namespace kart
