/*
 * Records each race from the moment its scene activates until the next scene activates or finish()
 * is called. begin() creates rec_, the hooks and the advert wrapper append to it frame by frame,
 * and end() takes it away, writes it out and keeps it if it is the best race. A null rec_ means
 * that no race is being recorded, and the hooks then leave the recording alone. updatePhase_ turns
 * true at the update mark and false in draw(), which tags each input with the part of the frame it
 * came in.
 */
#include "app/race_recorder.h"

#include "app/atomic_file.h"
#include "app/best_race_file.h"
#include "app/build_identity.h"
#include "platform/core/log.h"
#include "platform/store/store.h"
#include "race/checkpoints_controller.h"
#include "race/race_state.h"
#include "scenes/course_fingerprint.h"
#include "scenes/scene_catalog.h"

namespace kart {

// The advert service as the world sees it while recording: every answer goes into the race's
// recording on its way back.
class RaceRecorder::Adverts : public AdsService {
 public:
  Adverts(RaceRecorder& recorder, AdsService& inner) : r_(recorder), inner_(inner) {}
  void initialize(const std::string& gameId, bool testMode) override { inner_.initialize(gameId, testMode); }
  bool isReady(const std::string& placement) override {
    const bool ready = inner_.isReady(placement);
    if (r_.rec_) r_.rec_->adReady.push_back(ready);
    return ready;
  }
  void show(const std::string& placement, OnFinish onFinish) override {
    if (!r_.rec_) return inner_.show(placement, std::move(onFinish));
    // The entry is made before the call, so it exists even if the callback runs inside show(). An
    // index is kept because a growing vector moves its elements.
    const std::size_t index = r_.rec_->adverts.size();
    r_.rec_->adverts.emplace_back();
    inner_.show(placement, [this, index, race = r_.raceNumber_, onFinish = std::move(onFinish)](AdResult result) {
      // An outcome that arrives after its race, even during the next one, is not recorded, but
      // onFinish still gets it.
      if (r_.rec_ && r_.raceNumber_ == race) {
        RecordedAdvert& a = r_.rec_->adverts[index];
        a.resultFrame = r_.raceFrame();
        a.result = static_cast<std::uint8_t>(result);
      }
      onFinish(result);
    });
    // A suspended world after the call is taken as proof that the advert is on screen; draw() then
    // watches for its end.
    if (r_.rec_ && (r_.rec_->adverts[index].shown = r_.world_.suspended())) r_.advertUp_ = index;
  }
  bool isShowing() const override { return inner_.isShowing(); }

 private:
  RaceRecorder& r_;
  AdsService& inner_;
};

RaceRecorder::RaceRecorder(World& world, Files files) : world_(world), files_(std::move(files)) {
  world_.addHooks(this);
  world_.setInputObserver(this);
  world_.setService<BestRace>(&best_);
  FramePhaseMark& mark = FramePhaseMark::create(world_, "RaceRecorder");
  mark.onUpdate = [this] { onUpdatePhase(); };
  mark_ = &mark;
}

RaceRecorder::~RaceRecorder() {
  if (FramePhaseMark* m = mark_.get()) m->onUpdate = nullptr;
  world_.setInputObserver(nullptr);
  world_.setService<BestRace>(nullptr);
  world_.removeHooks(this);
}

// inner is held by reference and must outlive this recorder; a second call destroys the wrapper
// returned by the first.
AdsService& RaceRecorder::recordAdverts(AdsService& inner) {
  adverts_ = std::make_unique<Adverts>(*this, inner);
  return *adverts_;
}

// If recording began at world frame 500, world frame 512 is race frame 12.
std::uint32_t RaceRecorder::raceFrame() const {
  return rec_ ? static_cast<std::uint32_t>(world_.time().frame - rec_->startTime.frame) : 0;
}

void RaceRecorder::begin() {
  rec_ = std::make_unique<RaceRecording>();
  ++raceNumber_;
  advertUp_.reset();
  // The kart belongs to the scene being left; physicsStep() looks it up again.
  kart_ = nullptr;
  RaceRecording& r = *rec_;
  r.build = buildId();
  r.course = courseFingerprint();
  r.startTime = world_.time();
  r.focused = world_.hasFocus();
  r.store = world_.store().entries();
  r.bestBefore.clock = best_.clock;
  r.bestBefore.passClocks = best_.passClocks;
  r.race.poseEvery = kPoseEvery;
  // The device as the race finds it, whatever it was left at.
  const InputState& in = world_.input();
  device_.acceleration = in.acceleration;
  device_.pointerPosition = in.pointerPosition;
  device_.pointerHeld = in.pointerHeld;
  device_.mouseX = in.mouseX;
  device_.backPressed = in.backPressed;
  device_.frame = 0;
  r.inputs.push_back(device_);
}

// Needs a non-null rec_, which both callers check. A failed write is logged and does not keep the
// race from becoming the best.
void RaceRecorder::end(const std::string& summary) {
  std::unique_ptr<RaceRecording> rec = std::move(rec_);
  rec->summary = summary;
  const std::string bytes = encodeRecording(*rec);
  if (!files_.record.empty())
    if (std::optional<std::string> problem = writeFileAtomically(files_.record, bytes))
      logLine("recorder", "the race's recording is not written: " + *problem);
  // Only a finished race has a clock, and a tie keeps the older best. best_ is assigned in place
  // because the world holds its address.
  if (rec->race.clock && (!best_.clock || *rec->race.clock < *best_.clock)) {
    best_ = rec->race;
    if (!files_.best.empty()) saveBestRace(files_.best, *rec);
  }
}

void RaceRecorder::finish(const std::string& summary) {
  if (rec_) end(summary);
}

// Restarting the race closes the old recording, without a summary, before opening the new one.
void RaceRecorder::sceneActivating(World&, int buildIndex) {
  if (rec_) end("");
  if (buildIndex == kRaceScene) begin();
}

bool RaceRecorder::allowInput(Kind kind, SceneObject* target, const PointerEvent& event, bool focused) {
  if (!rec_) return true;
  RecordedInput in;
  in.frame = raceFrame();
  in.updatePhase = updatePhase_;
  // The cast needs Kind and RecordedInput::Type to keep matching values.
  in.type = static_cast<RecordedInput::Type>(kind);
  if (kind == Kind::Focus) {
    in.focused = focused;
  } else {
    // What lies on top of every scene (an advert's screen) is not the race's: what it does to
    // the race comes back through the advert's outcome.
    if (!target || world_.keptAcrossLoads(*target)) return true;
    // A path rather than a pointer, since playback has to find the object again in another run.
    in.target = objectPath(*target);
    in.pointer = event;
  }
  rec_->inputs.push_back(std::move(in));
  return true;
}

void RaceRecorder::onUpdatePhase() {
  updatePhase_ = true;
  if (!rec_) return;
  const InputState& in = world_.input();
  // Only changes are stored, so a device at rest adds no entries. A new device field has to be
  // added here, to the copies below, to begin() and to RacePlayback::apply().
  if (in.acceleration == device_.acceleration && in.pointerPosition == device_.pointerPosition &&
      in.pointerHeld == device_.pointerHeld && in.mouseX == device_.mouseX && in.backPressed == device_.backPressed)
    return;
  device_.acceleration = in.acceleration;
  device_.pointerPosition = in.pointerPosition;
  device_.pointerHeld = in.pointerHeld;
  device_.mouseX = in.mouseX;
  device_.backPressed = in.backPressed;
  device_.frame = raceFrame();
  device_.updatePhase = true;
  rec_->inputs.push_back(device_);
}

void RaceRecorder::physicsStep(World& world, double) {
  if (!rec_) return;
  const RaceState* race = world.service<RaceState>();
  if (!race) return;
  BestRace& r = rec_->race;
  // Comes before the return for a finished race, so the pass clock of the last checkpoint is kept
  // too.
  if (static_cast<std::size_t>(race->checkpointsPassed) > r.passClocks.size()) r.passClocks.push_back(race->passClock);
  if (r.clock) return;
  if (!kart_) kart_ = world.find("Kart");
  const SceneObject* kart = kart_.get();
  // Pose k stands for race time k * poseEvery: with poseEvery 100, a step at time 250 that finds
  // one pose stored adds two, for 100 and 200.
  const GhostPose pose = kart ? GhostPose{kart->transform().position(), kart->transform().rotation()} : GhostPose{};
  if (race->circles >= CheckpointsController::kLaps) {
    r.clock = race->time;
    // One more, a little early, so that the ghost reaches the line.
    if (kart) r.poses.push_back(pose);
    return;
  }
  while (kart && static_cast<std::int64_t>(r.poses.size()) * r.poseEvery <= race->time) r.poses.push_back(pose);
}

void RaceRecorder::draw(World& world) {
  updatePhase_ = false;
  if (!rec_) return;
  // Added once a frame at drawing, which gives playback's clock its list of frame times.
  rec_->addFrame(world.time().unscaledDeltaTime);
  if (advertUp_ && !world.suspended()) {
    rec_->adverts[*advertUp_].resumeFrame = raceFrame();
    advertUp_.reset();
  }
}

}  // namespace kart
