/*
 * Drives the world through a recorded race. load() refuses a recording that cannot match this
 * program, start() restores time, focus and device before loading the race scene, and then play()
 * runs in both the event and the update phase of a frame to hand on the inputs that are due.
 * Inputs and adverts are both timed by frame(), counted from the recorded start. delivering_ is
 * the gate between recorded and live input, and misses_ counts the signs that the race has
 * drifted.
 */
#include "app/race_playback.h"

#include "app/atomic_file.h"
#include "app/build_identity.h"
#include "platform/ads/ad_session.h"
#include "platform/core/log.h"
#include "platform/ui/ui_elements.h"
#include "race/best_race.h"
#include "scenes/course_fingerprint.h"
#include "scenes/scene_catalog.h"

namespace kart {

// The adverts answer as they did in the recording, at the same frames.
class RacePlayback::Adverts : public AdsService, public AdSession {
 public:
  explicit Adverts(RacePlayback& p) : AdSession(p.world_), p_(p) {}
  void initialize(const std::string&, bool) override {}
  bool isReady(const std::string&) override {
    // Answers go by order of asking, whatever the placement: the third call gets adReady[2]. A
    // call beyond the recorded ones is a miss and gets false.
    if (ready_ >= p_.rec_.adReady.size()) return ++p_.misses_, false;
    return p_.rec_.adReady[ready_++];
  }
  void show(const std::string&, OnFinish onFinish) override {
    if (shown_ >= p_.rec_.adverts.size()) {
      ++p_.misses_;
      return failWithoutShowing(std::move(onFinish));
    }
    current_ = &p_.rec_.adverts[shown_++];
    if (!current_->shown) return failWithoutShowing(std::move(onFinish));
    focusing([&] { begin(std::move(onFinish)); });
  }
  bool isShowing() const override { return active(); }

 protected:
  void processEvents(World& world) override {
    // An advert that ended in the same event phase as its outcome was delivered ends first.
    if (active() && current_ && current_->resumeFrame == p_.frame() && current_->resultFrame == p_.frame()) end();
    AdSession::processEvents(world);
  }
  void tick(double) override {
    // With <= an advert still ends if its exact resume frame has gone by.
    if (active() && current_ && current_->resumeFrame <= p_.frame()) end();
  }

 private:
  template <class Fn>
  void focusing(Fn fn) {
    // Opens the gate that allowInput() reads, so that input events caused by the advert itself are
    // let through.
    p_.delivering_ = true;
    fn();
    p_.delivering_ = false;
  }
  void end() {
    focusing([&] { finish(static_cast<AdResult>(current_->result)); });
  }
  RacePlayback& p_;
  const RecordedAdvert* current_ = nullptr;
  std::size_t ready_ = 0;
  std::size_t shown_ = 0;
};

double RacePlayback::Clock::nextFrame() {
  while (run_ < rec_.frames.size() && used_ >= rec_.frames[run_].count) ++run_, used_ = 0;
  // Frame times are stored as runs: with 3 frames of 0.016 s and 2 of 0.020 s, the fourth call
  // gives 0.020 and the sixth falls through to 1/60.
  if (run_ >= rec_.frames.size()) return 1.0 / 60.0;
  ++used_;
  return rec_.frames[run_].seconds;
}

RacePlayback::Loaded RacePlayback::load(const std::string& path) {
  Loaded l;
  std::optional<std::string> bytes = readWholeFile(path);
  if (!bytes) {
    l.error = "cannot read the recording " + path;
    l.exitCode = kUnreadable;
    return l;
  }
  DecodedRecording d = decodeRecording(*bytes);
  if (!d.recording) {
    l.error = path + ": " + d.error;
    l.exitCode = kUnreadable;
    return l;
  }
  // Both differences are collected, so one message can name the course and the build.
  std::string other;
  if (d.recording->course != courseFingerprint()) other = "on another course";
  if (d.recording->build != buildId())
    other += (other.empty() ? "" : " and ") + std::string("by another build (") + d.recording->build + "; this one is " + buildId() + ")";
  if (!other.empty()) {
    l.error = path + " was recorded " + other + ": it cannot be replayed exactly, so it is not replayed";
    l.exitCode = kOtherBuild;
    return l;
  }
  l.recording = std::move(d.recording);
  return l;
}

// frames_ and clock_ read rec_, not the moved-from parameter, so rec_ must stay declared before
// them. clock_ keeps a reference to it.
RacePlayback::RacePlayback(World& world, RaceRecording recording)
    : world_(world), rec_(std::move(recording)), frames_(rec_.frameCount()), clock_(rec_) {
  for (const Store::Entry& e : rec_.store) store_.put(e);
  // What the race's splits were measured against; it has no poses, so no ghost drives.
  world_.setService<BestRace>(&rec_.bestBefore);
  // Hooked in after the adverts, as the recorded run had its input after them.
  adverts_ = std::make_unique<Adverts>(*this);
  world_.addHooks(this);
  FramePhaseMark& mark = FramePhaseMark::create(world_, "RacePlayback");
  mark.onUpdate = [this] { play(true); };
  mark_ = &mark;
}

// The mark's callback, the observer, the service and the hooks all point into this object, so each
// is withdrawn here. The mark may already be gone, hence the test.
RacePlayback::~RacePlayback() {
  if (FramePhaseMark* m = mark_.get()) m->onUpdate = nullptr;
  world_.setInputObserver(nullptr);
  world_.setService<BestRace>(nullptr);
  world_.removeHooks(this);
}

AdsService& RacePlayback::adverts() { return *adverts_; }

// Time comes first, as frame() is measured from it. Focus is set before the observer goes in,
// because allowInput() would turn it away while delivering_ is false.
void RacePlayback::start() {
  world_.restoreTime(rec_.startTime);
  world_.setApplicationFocus(rec_.focused);
  world_.setInputObserver(this);
  play(false);  // the device as the race found it
  world_.loadScene(kRaceScene);
  world_.flushSceneLoad();
}

void RacePlayback::processEvents(World&) { play(false); }

void RacePlayback::play(bool updatePhase) {
  const std::uint32_t now = frame();
  while (next_ < rec_.inputs.size() && rec_.inputs[next_].frame <= now) {
    const RecordedInput& in = rec_.inputs[next_];
    // Keeps the order within a frame: with an event input and an update input both at frame 12,
    // play(false) applies the first and stops here, and play(true) applies the second.
    if (in.frame == now && in.updatePhase && !updatePhase) break;
    if (in.frame < now) ++misses_;  // its frame went by without its phase (never, on the same build)
    else apply(in);
    ++next_;
  }
}

void RacePlayback::apply(const RecordedInput& in) {
  using T = RecordedInput::Type;
  // Device state is written straight into the world's input, so it needs no open gate.
  if (in.type == T::Device) {
    InputState& s = world_.input();
    s.acceleration = in.acceleration;
    s.pointerPosition = in.pointerPosition;
    s.pointerHeld = in.pointerHeld;
    s.mouseX = in.mouseX;
    s.backPressed = in.backPressed;
    return;
  }
  delivering_ = true;
  if (in.type == T::Focus) {
    world_.setApplicationFocus(in.focused);
  } else if (SceneObject* target = findByPath(world_, in.target); !target) {
    ++misses_;
  } else if (in.type == T::PointerDown) {
    world_.deliverPointerDown(*target, in.pointer);
  } else if (in.type == T::PointerUp) {
    world_.deliverPointerUp(*target, in.pointer);
  } else if (in.type == T::Drag) {
    world_.deliverDrag(*target, in.pointer);
  } else if (UiButton* b = target->getComponent<UiButton>()) {
    b->clickFromInput();
  }
  delivering_ = false;
}

bool RacePlayback::allowInput(Kind, SceneObject*, const PointerEvent&, bool) { return delivering_; }

}  // namespace kart
