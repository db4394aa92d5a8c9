#include "platform/audio/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <future>
#include <map>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/procedural/asset_registry.h"

namespace kart {

namespace {
#ifdef __EMSCRIPTEN__
constexpr std::launch kClipLaunch = std::launch::deferred;  // the browser build has no threads
#else
constexpr std::launch kClipLaunch = std::launch::async;
#endif
}  // namespace

struct OpenAlAudio::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // The clips are synthesised on a worker thread while the first frames are drawn; sounds
  // asked for before they are ready start as soon as they are.
  std::future<std::vector<Clip>> pending;
  bool ready = false;
  std::map<std::string, ALuint> buffers;  // 0: unknown clip
  struct Voice {
    Ref<Component> component;
    ALuint source = 0;
    int plays = 0;
    bool started = false;
    bool seen = false;
  };
  std::map<const AudioSource*, Voice> voices;
  AudioSources sources;
  bool warnedSources = false;

  bool takeClips() {
    if (ready) return true;
    // A deferred synthesis (no threads: the browser) is made here, on the first frame that asks.
    if (pending.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return false;
    for (const Clip& c : pending.get()) upload(c);
    ready = true;
    return true;
  }

  ALuint buffer(const std::string& clip) {
    auto it = buffers.find(clip);
    if (it != buffers.end()) return it->second;
    return upload(AssetRegistry::shared().clip(clip));
  }

  ALuint upload(const Clip& c) {
    const std::string& clip = c.name;
    ALuint b = 0;
    if (c.samples.empty()) {
      logLine("audio", "no clip named \"" + clip + "\"");
    } else {
      alGenBuffers(1, &b);
      alBufferData(b, AL_FORMAT_MONO16, c.samples.data(), static_cast<ALsizei>(c.samples.size() * sizeof(std::int16_t)),
                   c.sampleRate);
    }
    return buffers[clip] = b;
  }

  void release(Voice& v) {
    if (!v.source) return;
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
    v.source = 0;
  }
};

OpenAlAudio::OpenAlAudio() : impl_(std::make_unique<Impl>()) {}

bool OpenAlAudio::hasPlaybackDevice(const char* soundDeviceDir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(soundDeviceDir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("pcmC") && name.ends_with("p")) return true;
  }
  return false;
}

void OpenAlAudio::quietEnvironment(const char* soundDeviceDir) {
  // OpenAL Soft reads these once, at its first call; the user's own settings win.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  if (!hasPlaybackDevice(soundDeviceDir)) setenv("ALSOFT_DRIVERS", "-alsa", 0);
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::open() {
  quietEnvironment("/dev/snd");
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return nullptr;
  // The game plays through no effect slots; without sends every one of the mixer's voices,
  // which OpenAL Soft allocates up front, is smaller.
  const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  std::unique_ptr<OpenAlAudio> a(new OpenAlAudio());
  a->impl_->device = device;
  a->impl_->context = context;
  // Every clip is made up front, so that the first coin does not stall a frame.
  a->impl_->pending = std::async(kClipLaunch, [] {
    std::vector<Clip> clips;
    const AssetRegistry& registry = AssetRegistry::shared();
    for (const auto& name : registry.clipNames()) clips.push_back(registry.clip(name));
    return clips;
  });
  return a;
}

OpenAlAudio::~OpenAlAudio() {
  if (impl_->pending.valid()) impl_->pending.wait();
  for (auto& [src, v] : impl_->voices) impl_->release(v);
  for (auto& [name, b] : impl_->buffers)
    if (b) alDeleteBuffers(1, &b);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(impl_->context);
  alcCloseDevice(impl_->device);
}

int OpenAlAudio::activeVoices() const {
  int n = 0;
  for (const auto& [src, v] : impl_->voices) n += v.source != 0;
  return n;
}

void OpenAlAudio::update(World& world, double /*dt*/) {
  Impl& m = *impl_;
  if (!m.takeClips()) return;
  // In the background the game is silent, as phones expect.
  alListenerf(AL_GAIN, world.hasFocus() ? 1.0f : 0.0f);
  for (auto& [src, v] : m.voices) v.seen = false;
  m.sources.forEach(world, [&](AudioSource& a) {
    Impl::Voice& v = m.voices[&a];
    if (!v.component) {  // new, or a new component at an old one's address
      m.release(v);
      v = Impl::Voice{&a};
    }
    v.seen = true;
    if (a.plays() != v.plays) {
      v.plays = a.plays();
      if (!v.source) {
        alGetError();
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
          v.source = 0;
          if (!m.warnedSources) logLine("audio", "out of sound sources; some sounds are dropped");
          m.warnedSources = true;
          return;
        }
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
      }
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, static_cast<ALint>(m.buffer(a.clip)));
      v.started = false;
    }
    if (!v.source) return;
    // Volumes above 1 are allowed: the source's ceiling is raised with its gain.
    float volume = std::max(0.0f, a.volume);
    alSourcef(v.source, AL_MAX_GAIN, std::max(1.0f, volume));
    alSourcef(v.source, AL_GAIN, volume);
    alSourcef(v.source, AL_PITCH, std::clamp(a.pitch, 0.01f, 8.0f));
    alSourcei(v.source, AL_LOOPING, a.loop ? AL_TRUE : AL_FALSE);
    ALint state = AL_INITIAL;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (a.isPlaying() && !v.started) {
      alSourcePlay(v.source);
      v.started = true;
    } else if (!a.isPlaying() && state == AL_PLAYING) {
      alSourceStop(v.source);
    } else if (a.isPlaying() && v.started && state == AL_STOPPED && !a.loop) {
      a.finished();
    }
  });
  // Sources that were disabled, deactivated or destroyed stop.
  for (auto it = m.voices.begin(); it != m.voices.end();) {
    if (!it->second.seen || !it->second.component) {
      m.release(it->second);
      it = m.voices.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kart
