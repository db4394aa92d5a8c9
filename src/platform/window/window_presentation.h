#pragma once
// The windowed front end of the game: an SDL window with a GL context, the GL renderer, OpenAL
// sound, SDL input and the SDL device, plugged into the world's frame loop as FrameHooks.
// Screenshot mode draws frame N, writes it as a PNG and asks the world to quit. With no display
// to open, screenshot mode falls back to SDL's off-screen driver (Mesa GL through EGL).
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/ui/drive_controls.h"

namespace kart {

class Renderer;
class UiRouter;
class AudioBackend;

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Kart";
  std::string screenshotPath;  // non-empty: screenshot mode
  long screenshotFrame = 1;
  DriveControlTable driveControls;  // what the keys and the gamepad press
};

enum class WindowFailure { None, NoVideo, NoContext, NoRenderer };

class WindowPresentation : public FrameHooks {
 public:
  // Opens the window and installs the presentation's hooks and device into the world.
  // Returns null (with a message on stderr, and the reason in `failure`) if it cannot.
  static std::unique_ptr<WindowPresentation> open(World& world, const WindowOptions& options,
                                                  WindowFailure* failure = nullptr);
  ~WindowPresentation() override;

  void processEvents(World& world) override;
  void draw(World& world) override;

  // 0 normally; 1 if screenshot mode could not write its file.
  int exitCode() const;
  bool screenshotWritten() const;
  const char* videoDriver() const;
  Renderer& renderer();
  UiRouter& router();
  AudioBackend& audio();

 private:
  WindowPresentation();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kart
