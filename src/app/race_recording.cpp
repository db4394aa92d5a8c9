/*
 * Turns a RaceRecording into a compact string of bytes and back, and names scene objects by path
 * so that an input can find its object again. encodeRecording passes the fields through a Writer
 * and decodeRecording takes them from a Reader by position alone, so the two must change together.
 * Both sides build up the same running state (last frame, device state, finger per object, poses),
 * and much of the data is stored as differences from it. Decoding checks the magic, the checksum
 * and the version first, then reads on and judges the contents once at the end.
 */
#include "app/race_recording.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/core/world.h"

namespace kart {

namespace {

// Eight separate characters with no terminating zero, so sizeof kMagic is exactly the number of
// bytes written and compared.
constexpr char kMagic[8] = {'K', 'A', 'R', 'T', 'R', 'A', 'C', 'E'};
// Written straight after the magic. decodeRecording refuses any other number, so a change to what
// is written, or to its order, needs a new one: old files would otherwise be read at the wrong
// places.
constexpr std::uint64_t kVersion = 1;

// The start value and the multiplier are part of the file form: change either and recordings
// already on disk fail as damaged. Bytes are taken as unsigned, so the result does not depend on
// whether char is signed.
std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Appends values to out with no padding and no type marks; whoever reads must know what comes
// next.
class Writer {
 public:
  std::string out;
  // Seven bits to a byte, lowest first, with the top bit set while more follow. 300 becomes 0xAC
  // 0x02, and anything below 128 takes one byte.
  void u(std::uint64_t v) {
    while (v >= 0x80) {
      out.push_back(static_cast<char>((v & 0x7f) | 0x80));
      v >>= 7;
    }
    out.push_back(static_cast<char>(v));
  }
  // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
  // become 0, 1, 2, 3. Without it -1 would take ten bytes.
  void s(std::int64_t v) { u((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
  // Lowest byte first by shifting, so the file is the same whatever the machine's byte order. Used
  // for hashes and floats, whose high bits are usually set and would make a varint longer.
  void fixed(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  }
  // The bits themselves, not a rounded text or scaled form, so that playback gets exactly the
  // value that was recorded.
  void f32(float v) { fixed(std::bit_cast<std::uint32_t>(v), 4); }
  void f64(double v) { fixed(std::bit_cast<std::uint64_t>(v), 8); }
  void str(std::string_view v) {
    u(v.size());
    out.append(v);
  }
};

// Reads what Writer wrote; the first read past the end, or a count larger than what is left,
// marks the whole read as failed and every later read returns 0.
class Reader {
 public:
  // Keeps only a view: the bytes must outlive the Reader.
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == in_.size(); }
  std::uint64_t u() {
    std::uint64_t v = 0;
    // At most ten bytes (shifts 0 to 63). A tenth byte that still says more follow fails the read
    // instead of shifting past the width of the value.
    for (int shift = 0; shift < 64; shift += 7) {
      if (!ok_ || at_ >= in_.size()) return failed();
      const auto b = static_cast<unsigned char>(in_[at_++]);
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    return failed();
  }
  // Undoes the folding in Writer::s: 3 gives 1 ^ -1, which is -2.
  std::int64_t s() {
    const std::uint64_t v = u();
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  std::uint64_t fixed(int bytes) {
    // at_ never passes the end, so the subtraction cannot wrap; comparing at_ + bytes is not
    // needed.
    if (!ok_ || in_.size() - at_ < static_cast<std::size_t>(bytes)) return failed();
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[at_++])) << (8 * i);
    return v;
  }
  float f32() { return std::bit_cast<float>(static_cast<std::uint32_t>(fixed(4))); }
  double f64() { return std::bit_cast<double>(fixed(8)); }
  std::string str() {
    // The length goes through count(), so a damaged one fails here and never reaches substr or
    // moves at_ past the end.
    const std::uint64_t n = count();
    if (!ok_) return {};
    std::string v(in_.substr(at_, n));
    at_ += n;
    return v;
  }
  // For a caller that finds values which read well but contradict each other, as readFrames does.
  void fail() { failed(); }
  // A number of things that follow, each at least a byte long.
  std::uint64_t count() {
    // The bound keeps a damaged count from driving a huge loop or allocation: with 10 bytes left,
    // a count of 11 fails. After an earlier failure u() gives 0, so the loops that use it do not
    // run.
    const std::uint64_t n = u();
    if (n > in_.size() - at_) return failed();
    return n;
  }

 private:
  // Nothing sets ok_ back to true, so one test at the end covers all the reads before it.
  std::uint64_t failed() {
    ok_ = false;
    return 0;
  }
  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// Poses are for the eye: centimetres and 1/4096 of a quaternion component are plenty. Each is
// written as its difference from where the two before it point (the kart moves smoothly), which
// is a byte or two.
constexpr float kPoseUnitsPerMetre = 100;
// Finest step a component can hold after rounding. Like the metre scale, it is not stored in the
// file, so changing it would alter the poses of existing recordings.
constexpr float kRotationUnits = 4096;

// The order is clock, checkpoint clocks as differences, pose spacing, poses; readBest follows it
// exactly.
void writeBest(Writer& w, const BestRace& b) {
  // Zero stands for no clock, so a real clock is moved up by one: 1500 is written as 1501, and a
  // clock of 0 stays distinct from none.
  w.u(b.clock ? static_cast<std::uint64_t>(*b.clock) + 1 : 0);
  w.u(b.passClocks.size());
  std::int32_t last = 0;
  for (std::int32_t c : b.passClocks) w.s(c - last), last = c;
  w.u(static_cast<std::uint64_t>(b.poseEvery));
  w.u(b.poses.size());
  // The last two poses in whole units, already rounded. Guessing from the rounded values, which
  // are all the reader has, keeps rounding errors from adding up along the race.
  std::int64_t prev[7] = {}, before[7] = {};
  for (std::size_t n = 0; n < b.poses.size(); ++n) {
    const GhostPose& p = b.poses[n];
    // A quaternion and its negative are the same turn: keep the one nearer the last.
    const float sign = n > 0 && glm::dot(p.rotation, b.poses[n - 1].rotation) < 0 ? -1.0f : 1.0f;
    const Quat q = p.rotation * sign;
    const float v[7] = {p.position.x * kPoseUnitsPerMetre, p.position.y * kPoseUnitsPerMetre, p.position.z * kPoseUnitsPerMetre,
                        q.x * kRotationUnits, q.y * kRotationUnits, q.z * kRotationUnits, q.w * kRotationUnits};
    for (int i = 0; i < 7; ++i) {
      const std::int64_t value = std::llround(v[i]);
      // The straight-line guess needs two poses. On the second, before is still zero and the line
      // would overshoot, so prev alone is the guess. Values of 100, 130, 160 are written as 100,
      // 30, 0.
      const std::int64_t guess = n == 0 ? 0 : n == 1 ? prev[i] : 2 * prev[i] - before[i];
      w.s(value - guess);
      before[i] = prev[i];
      prev[i] = value;
    }
  }
}

BestRace readBest(Reader& r) {
  BestRace b;
  if (std::uint64_t c = r.u(); c > 0) b.clock = static_cast<std::int32_t>(c - 1);
  std::int64_t last = 0;
  // Adds the differences back up: 900 and 950 give clocks of 900 and 1850. The test of ok() stops
  // the loop at the first failed read.
  for (std::uint64_t n = r.count(), i = 0; i < n && r.ok(); ++i) b.passClocks.push_back(static_cast<std::int32_t>(last += r.s()));
  b.poseEvery = static_cast<std::int32_t>(r.u());
  std::int64_t prev[7] = {}, before[7] = {};
  for (std::uint64_t n = r.count(), i = 0; i < n && r.ok(); ++i) {
    float v[7];
    for (int k = 0; k < 7; ++k) {
      // Must stay the same formula as in writeBest, or every pose after the first comes out
      // displaced.
      const std::int64_t guess = i == 0 ? 0 : i == 1 ? prev[k] : 2 * prev[k] - before[k];
      before[k] = prev[k];
      prev[k] = guess + r.s();
      v[k] = static_cast<float>(prev[k]);
    }
    GhostPose p;
    p.position = Vec3(v[0], v[1], v[2]) / kPoseUnitsPerMetre;
    // Quat takes w first, though it is stored last. Rounding each component leaves the length
    // slightly off one, hence the normalize.
    p.rotation = glm::normalize(Quat(v[6], v[3], v[4], v[5]));
    b.poses.push_back(p);
  }
  return b;
}

// Frame times come in two kinds. A fixed clock's are one long run of a single value (1/60 s,
// kept bit for bit). The wall clock's are whole milliseconds (MillisecondClock) that wander by a
// millisecond or so from frame to frame: each is written as two bits, "as the last", "one more",
// "one less" or "see the list", with the rare larger changes in a list after them.
enum : unsigned { kFrameRuns = 0, kFrameMillis = 1 };

// The milliseconds only if dividing them by 1000 gives back the very same double, since that is
// how readFrames rebuilds the time. 0.016 gives 16; 1/60 rounds to 17, which is not equal, and
// gives nothing.
std::optional<std::int64_t> wholeMillis(double seconds) {
  const std::int64_t ms = std::llround(seconds * 1000);
  if (ms < 0 || static_cast<double>(ms) / 1000 != seconds) return std::nullopt;
  return ms;
}

void writeFrames(Writer& w, const std::vector<RaceRecording::FrameRun>& frames) {
  // One frame that is not whole milliseconds puts the entire list in the run form, as does an
  // empty list. Fewer than eight runs are also kept as runs, which are short enough already.
  bool millis = !frames.empty();
  for (const RaceRecording::FrameRun& f : frames) millis = millis && wholeMillis(f.seconds);
  if (!millis || frames.size() < 8) {
    w.u(kFrameRuns);
    w.u(frames.size());
    for (const RaceRecording::FrameRun& f : frames) {
      w.f64(f.seconds);
      w.u(f.count);
    }
    return;
  }
  std::string codes;
  std::vector<std::int64_t> jumps;
  std::uint64_t n = 0;
  // Starting from the first frame's own time makes its code 0; that time is written separately
  // below.
  std::int64_t last = *wholeMillis(frames.front().seconds);
  for (const RaceRecording::FrameRun& f : frames) {
    const std::int64_t ms = *wholeMillis(f.seconds);
    for (std::uint32_t k = 0; k < f.count; ++k, ++n) {
      const std::int64_t d = ms - last;
      const unsigned code = d == 0 ? 0 : d == 1 ? 1 : d == -1 ? 2 : 3;
      if (code == 3) jumps.push_back(d);
      // Four codes share a byte, the earliest in the lowest bits. Frames of 16, 17, 17, 16 and 40
      // ms give codes 0, 1, 0, 2, 3: the bytes 0x84 and 0x03, with 24 in the list of jumps.
      if (n % 4 == 0) codes.push_back(0);
      codes.back() = static_cast<char>(static_cast<unsigned char>(codes.back()) | (code << (2 * (n % 4))));
      last = ms;
    }
  }
  w.u(kFrameMillis);
  w.u(n);
  w.u(static_cast<std::uint64_t>(*wholeMillis(frames.front().seconds)));
  w.str(codes);
  w.u(jumps.size());
  for (std::int64_t d : jumps) w.s(d);
}

void readFrames(Reader& r, RaceRecording& rec) {
  if (r.u() == kFrameRuns) {
    for (std::uint64_t n = r.count(), i = 0; i < n && r.ok(); ++i) {
      RaceRecording::FrameRun f;
      f.seconds = r.f64();
      f.count = static_cast<std::uint32_t>(r.u());
      rec.frames.push_back(f);
    }
    return;
  }
  // Read with u() and not count(), because four frames fit in one byte and n may rightly exceed
  // the bytes left. The length of codes is checked against it instead.
  const std::uint64_t n = r.u();
  std::int64_t ms = static_cast<std::int64_t>(r.u());
  const std::string codes = r.str();
  std::vector<std::int64_t> jumps;
  for (std::uint64_t k = r.count(), i = 0; i < k && r.ok(); ++i) jumps.push_back(r.s());
  if (!r.ok() || codes.size() != (n + 3) / 4) return r.fail();
  std::size_t jump = 0;
  for (std::uint64_t i = 0; i < n; ++i) {
    const unsigned code = (static_cast<unsigned char>(codes[i / 4]) >> (2 * (i % 4))) & 3;
    // A code 3 takes the next jump in order, so running out of them means the codes and the list
    // disagree.
    if (code == 3 && jump >= jumps.size()) return r.fail();
    ms += code == 0 ? 0 : code == 1 ? 1 : code == 2 ? -1 : jumps[jump++];
    if (ms < 0) return r.fail();
    // addFrame joins equal neighbours again, so the runs need not be stored in this form.
    rec.addFrame(static_cast<double>(ms) / 1000);
  }
}

// The types that carry a PointerEvent. A Click has a target too but no pointer data, which is why
// it is tested for separately where targets are handled.
bool isPointer(RecordedInput::Type t) {
  return t == RecordedInput::Type::PointerDown || t == RecordedInput::Type::PointerUp || t == RecordedInput::Type::Drag;
}

// The head byte of an input: its type, its phase, and for pointer events whether the finger is
// the one last used on the same object and whether it has a position or movement at all (a
// driver's presses have neither).
enum : unsigned { kPhaseBit = 8, kSameFinger = 16, kHasPlace = 32 };

// Device fields that changed since the previous Device entry, one bit each.
enum : unsigned { kAcc = 1, kPos = 2, kHeld = 4, kMouse = 8, kBack = 16 };

}  // namespace

std::uint32_t RaceRecording::frameCount() const {
  std::uint32_t n = 0;
  for (const FrameRun& r : frames) n += r.count;
  return n;
}

// Compares bits, not values, so a run never merges two times that differ at all, not even 0 and
// -0.
void RaceRecording::addFrame(double seconds) {
  if (!frames.empty() && std::bit_cast<std::uint64_t>(frames.back().seconds) == std::bit_cast<std::uint64_t>(seconds))
    ++frames.back().count;
  else
    frames.push_back({seconds, 1});
}

// Walks up from the object and puts each name in front. The number counts earlier siblings of the
// same name, so the first has none and the third "pedal" is "pedal#2". A root gets no number.
std::string objectPath(const SceneObject& object) {
  std::string path;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    std::string part = o->name();
    if (const SceneObject* p = o->parent()) {
      int same = 0;
      for (std::size_t i = 0; i < p->childCount() && &p->child(i) != o; ++i) same += p->child(i).name() == o->name();
      if (same > 0) part += "#" + std::to_string(same);
    }
    path = path.empty() ? part : part + "/" + path;
  }
  return path;
}

SceneObject* findByPath(const World& world, const std::string& path) {
  // Splits "pedal#2" into "pedal" and 2; a part without '#' gives 0, the first of that name.
  auto split = [](std::string_view part, int& nth) {
    nth = 0;
    const auto hash = part.rfind('#');
    if (hash != std::string_view::npos) {
      nth = std::atoi(std::string(part.substr(hash + 1)).c_str());
      part = part.substr(0, hash);
    }
    return std::string(part);
  };
  std::size_t at = path.find('/');
  int nth = 0;
  const std::string rootName = split(std::string_view(path).substr(0, at), nth);
  SceneObject* o = nullptr;
  // Roots by name, an active one first: the same name may stand for a root on its way out.
  for (std::size_t i = 0; i < world.rootCount() && !o; ++i)
    if (world.root(i).name() == rootName && world.root(i).activeInHierarchy()) o = &world.root(i);
  // Only when no active root has the name is an inactive one accepted.
  for (std::size_t i = 0; i < world.rootCount() && !o; ++i)
    if (world.root(i).name() == rootName) o = &world.root(i);
  // One level down for each part. A part that matches no child leaves o null, which ends the loop
  // and is the result.
  while (o && at != std::string::npos) {
    const std::size_t next = path.find('/', at + 1);
    const std::string name = split(std::string_view(path).substr(at + 1, next - at - 1), nth);
    SceneObject* found = nullptr;
    // The countdown runs only on a child whose name matches, because && stops before it otherwise.
    // With nth at 2, two matches are passed over and the third is taken.
    for (std::size_t i = 0; i < o->childCount() && !found; ++i)
      if (o->child(i).name() == name && nth-- == 0) found = &o->child(i);
    o = found;
    at = next;
  }
  return o;
}

std::string encodeRecording(const RaceRecording& rec) {
  Writer w;
  w.out.append(kMagic, sizeof kMagic);
  w.u(kVersion);
  w.str(rec.build);
  w.fixed(rec.course, 8);
  const Time& t = rec.startTime;
  w.f64(t.deltaTime);
  w.f64(t.unscaledDeltaTime);
  w.f64(t.timeScale);
  w.s(t.gameMicros);
  w.s(t.unscaledMicros);
  w.u(t.frame);
  w.u(t.physicsSteps);
  w.s(t.accumulatorMicros);
  w.u(rec.focused);

  w.u(rec.store.size());
  for (const Store::Entry& e : rec.store) {
    w.str(e.key);
    // The type goes before the value, since it tells the reader which form the value has.
    w.u(static_cast<std::uint64_t>(e.type));
    if (e.type == Store::Type::Int) w.s(e.i);
    else if (e.type == Store::Type::Float) w.f32(e.f);
    else w.str(e.s);
  }

  writeFrames(w, rec.frames);

  // Each path is stored once and inputs refer to it by index. emplace succeeds only for a path not
  // seen before, and the index it is given is the place that path is about to take in targets.
  std::map<std::string, std::uint64_t> targetIndex;
  std::vector<const std::string*> targets;
  for (const RecordedInput& in : rec.inputs)
    if ((isPointer(in.type) || in.type == RecordedInput::Type::Click) && targetIndex.emplace(in.target, targets.size()).second)
      targets.push_back(&in.target);
  w.u(targets.size());
  for (const std::string* s : targets) w.str(*s);

  w.u(rec.inputs.size());
  std::uint32_t lastFrame = 0;
  // Starts from the default device state, as the reader does. Those defaults are therefore part of
  // the file form: a field equal to them is not written.
  RecordedInput device;
  std::map<std::uint64_t, int> finger;  // the last finger on each object
  for (const RecordedInput& in : rec.inputs) {
    // Frames since the previous input: inputs in frames 120, 120 and 123 are written as 120, 0, 3.
    w.u(in.frame - lastFrame);
    lastFrame = in.frame;
    // The type sits in the low three bits, with the flags above it. A Drag (2) in the update
    // phase, with the same finger and a place, gives 2 + 8 + 16 + 32 = 58.
    unsigned head = static_cast<unsigned>(in.type) | (in.updatePhase ? kPhaseBit : 0u);
    std::uint64_t target = 0;
    if (isPointer(in.type) || in.type == RecordedInput::Type::Click) target = targetIndex[in.target];
    const bool pointer = isPointer(in.type);
    const auto last = finger.find(target);
    const bool sameFinger = pointer && last != finger.end() && last->second == in.pointer.pointerId;
    const bool hasPlace = pointer && (in.pointer.position != Vec2(0.0f) || in.pointer.delta != Vec2(0.0f));
    if (sameFinger) head |= kSameFinger;
    if (hasPlace) head |= kHasPlace;
    w.u(head);
    if (isPointer(in.type) || in.type == RecordedInput::Type::Click) w.u(target);
    if (pointer) {
      if (!sameFinger) w.s(in.pointer.pointerId);
      // Updated for every pointer event, whether or not the id was written; the reader does the
      // same, so both agree on what "same finger" refers to.
      finger[target] = in.pointer.pointerId;
      if (hasPlace) {
        w.f32(in.pointer.position.x);
        w.f32(in.pointer.position.y);
        w.f32(in.pointer.delta.x);
        w.f32(in.pointer.delta.y);
      }
    } else if (in.type == RecordedInput::Type::Focus) {
      w.u(in.focused);
    } else if (in.type == RecordedInput::Type::Device) {
      unsigned changed = 0;
      if (in.acceleration != device.acceleration) changed |= kAcc;
      if (in.pointerPosition != device.pointerPosition) changed |= kPos;
      if (in.pointerHeld != device.pointerHeld) changed |= kHeld;
      if (std::bit_cast<std::uint32_t>(in.mouseX) != std::bit_cast<std::uint32_t>(device.mouseX)) changed |= kMouse;
      if (in.backPressed != device.backPressed) changed |= kBack;
      // Held and back carry no value after the mask: they have two states, so the bit alone tells
      // the reader to flip them. The other fields follow in the order tilt, position, mouse.
      w.u(changed);
      if (changed & kAcc) w.f32(in.acceleration.x), w.f32(in.acceleration.y), w.f32(in.acceleration.z);
      if (changed & kPos) w.f32(in.pointerPosition.x), w.f32(in.pointerPosition.y);
      if (changed & kMouse) w.f32(in.mouseX);
      device = in;
    }
  }

  w.u(rec.adReady.size());
  for (bool b : rec.adReady) w.u(b);
  w.u(rec.adverts.size());
  for (const RecordedAdvert& a : rec.adverts) {
    w.u(a.shown);
    w.u(a.resumeFrame);
    w.u(a.resultFrame);
    w.u(a.result);
  }
  writeBest(w, rec.bestBefore);
  writeBest(w, rec.race);
  w.str(rec.summary);
  // The hash is worked out before fixed() appends to out, so it covers everything from the magic
  // to the summary but not itself. Nothing may be written after it.
  w.fixed(fnv1a(w.out), 8);
  return w.out;
}

// Returns either a recording or an error text. A recording is handed over only after the whole
// input has been read.
DecodedRecording decodeRecording(std::string_view bytes) {
  DecodedRecording d;
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    d.error = "not a race recording";
    return d;
  }
  // The length test comes first because the substr positions are counted back from the end and
  // would wrap on a shorter input.
  if (bytes.size() < sizeof kMagic + 8 ||
      Reader(bytes.substr(bytes.size() - 8)).fixed(8) != fnv1a(bytes.substr(0, bytes.size() - 8))) {
    d.error = "the recording is damaged or cut short (its checksum does not match)";
    return d;
  }
  // Leaves out the magic and the checksum, so atEnd() below means that the fields fill the space
  // between them exactly.
  Reader r(bytes.substr(sizeof kMagic, bytes.size() - 8 - sizeof kMagic));
  if (const std::uint64_t v = r.u(); v != kVersion) {
    d.error = "a recording of another version (" + std::to_string(v) + ")";
    return d;
  }
  RaceRecording rec;
  rec.build = r.str();
  rec.course = r.fixed(8);
  Time& t = rec.startTime;
  t.deltaTime = r.f64();
  t.unscaledDeltaTime = r.f64();
  t.timeScale = r.f64();
  t.gameMicros = r.s();
  t.unscaledMicros = r.s();
  t.frame = r.u();
  t.physicsSteps = r.u();
  t.accumulatorMicros = r.s();
  rec.focused = r.u() != 0;

  for (std::uint64_t n = r.count(), i = 0; i < n && r.ok(); ++i) {
    Store::Entry e;
    e.key = r.str();
    const std::uint64_t type = r.u();
    if (type > 2) break;
    e.type = static_cast<Store::Type>(type);
    if (e.type == Store::Type::Int) e.i = static_cast<std::int32_t>(r.s());
    else if (e.type == Store::Type::Float) e.f = r.f32();
    else e.s = r.str();
    rec.store.push_back(std::move(e));
  }
  readFrames(r, rec);
  std::vector<std::string> targets;
  for (std::uint64_t n = r.count(), i = 0; i < n && r.ok(); ++i) targets.push_back(r.str());

  std::uint32_t frame = 0;
  RecordedInput device;
  std::map<std::uint64_t, int> finger;
  for (std::uint64_t n = r.count(), i = 0; i < n && r.ok(); ++i) {
    RecordedInput in;
    // Adds to the running frame number, which turns the stored differences back into frames since
    // the race began.
    in.frame = frame += static_cast<std::uint32_t>(r.u());
    const std::uint64_t head = r.u();
    if ((head & 7) > static_cast<unsigned>(RecordedInput::Type::Device)) break;
    in.type = static_cast<RecordedInput::Type>(head & 7);
    in.updatePhase = (head & kPhaseBit) != 0;
    std::uint64_t target = 0;
    if (isPointer(in.type) || in.type == RecordedInput::Type::Click) {
      target = r.u();
      if (target >= targets.size()) break;
      in.target = targets[target];
    }
    if (isPointer(in.type)) {
      // The id is read only when the flag is clear; otherwise nothing was written and it comes
      // from the last event on this target.
      in.pointer.pointerId = (head & kSameFinger) ? finger[target] : static_cast<int>(r.s());
      finger[target] = in.pointer.pointerId;
      if (head & kHasPlace) {
        in.pointer.position.x = r.f32();
        in.pointer.position.y = r.f32();
        in.pointer.delta.x = r.f32();
        in.pointer.delta.y = r.f32();
      }
    } else if (in.type == RecordedInput::Type::Focus) {
      in.focused = r.u() != 0;
    } else if (in.type == RecordedInput::Type::Device) {
      const std::uint64_t changed = r.u();
      // Begins with the previous device state, so a field whose bit is clear keeps its value.
      in.acceleration = device.acceleration;
      in.pointerPosition = device.pointerPosition;
      in.pointerHeld = device.pointerHeld;
      in.mouseX = device.mouseX;
      in.backPressed = device.backPressed;
      // The commas fix the order of the reads, x then y then z; as arguments of one call they
      // could run in any order.
      if (changed & kAcc) in.acceleration.x = r.f32(), in.acceleration.y = r.f32(), in.acceleration.z = r.f32();
      if (changed & kPos) in.pointerPosition.x = r.f32(), in.pointerPosition.y = r.f32();
      if (changed & kHeld) in.pointerHeld = !in.pointerHeld;
      if (changed & kMouse) in.mouseX = r.f32();
      if (changed & kBack) in.backPressed = !in.backPressed;
      device = in;
    }
    rec.inputs.push_back(std::move(in));
  }
  for (std::uint64_t n = r.count(), i = 0; i < n && r.ok(); ++i) rec.adReady.push_back(r.u() != 0);
  for (std::uint64_t n = r.count(), i = 0; i < n && r.ok(); ++i) {
    RecordedAdvert a;
    a.shown = r.u() != 0;
    a.resumeFrame = static_cast<std::uint32_t>(r.u());
    a.resultFrame = static_cast<std::uint32_t>(r.u());
    a.result = static_cast<std::uint8_t>(r.u());
    rec.adverts.push_back(a);
  }
  rec.bestBefore = readBest(r);
  rec.race = readBest(r);
  rec.summary = r.str();
  // Both tests are needed: a failed read may stop short of the end, and reads that all succeed may
  // leave bytes over.
  if (!r.ok() || !r.atEnd()) {
    d.error = "the recording is damaged (its contents do not add up)";
    return d;
  }
  d.recording = std::move(rec);
  return d;
}

}  // namespace kart
