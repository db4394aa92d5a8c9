#include "art/game_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

#include "platform/render/image.h"

namespace kart {

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2 * std::numbers::pi;

struct Noise {
  std::uint32_t s = 22222;
  double next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<double>(s >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
};

using Wave = std::vector<double>;
std::size_t sampleCount(double seconds) { return static_cast<std::size_t>(seconds * kRate); }
Wave silence(double seconds) { return Wave(sampleCount(seconds), 0.0); }
double t(std::size_t i) { return static_cast<double>(i) / kRate; }
double square(double phase) { return std::sin(phase) >= 0 ? 1.0 : -1.0; }
double triangle(double phase) { return 2.0 / std::numbers::pi * std::asin(std::sin(phase)); }

// A tone added into `w` from `start` seconds: frequency may glide, amplitude decays.
void tone(Wave& w, double start, double length, double f0, double f1, double amp, double decay,
          const std::function<double(double)>& shape = [](double p) { return std::sin(p); }) {
  double phase = 0;
  std::size_t a = static_cast<std::size_t>(start * kRate);
  std::size_t n = static_cast<std::size_t>(length * kRate);
  for (std::size_t i = 0; i < n && a + i < w.size(); ++i) {
    double x = static_cast<double>(i) / static_cast<double>(n);
    phase += kTau * (f0 + (f1 - f0) * x) / kRate;
    double attack = std::min(1.0, static_cast<double>(i) / (0.004 * kRate));  // no click at the onset
    w[a + i] += shape(phase) * amp * attack * std::exp(-decay * t(i));
  }
}

void noiseBurst(Wave& w, double start, double length, double amp, double decay, double smooth) {
  Noise n;
  double lp = 0;
  std::size_t a = static_cast<std::size_t>(start * kRate);
  std::size_t len = static_cast<std::size_t>(length * kRate);
  for (std::size_t i = 0; i < len && a + i < w.size(); ++i) {
    lp += (n.next() - lp) * smooth;  // one-pole low-pass: smaller is darker
    w[a + i] += lp * amp * std::exp(-decay * t(i));
  }
}

// Engine: a harmonic buzz whose every part repeats a whole number of times in the loop.
void engine(Wave& w, double fundamental, int harmonics, double brightness) {
  for (std::size_t i = 0; i < w.size(); ++i) {
    double x = t(i), v = 0;
    for (int h = 1; h <= harmonics; ++h) v += std::sin(kTau * fundamental * h * x) * std::pow(brightness, h - 1) / h;
    double throb = 0.8 + 0.2 * std::sin(kTau * 8 * x);
    w[i] = v * throb;
  }
}

// The kart's motor as the player hears it: a single-cylinder thump at 25 firings a second over
// a 100 Hz buzz whose odd harmonics carry up to where a phone's speaker plays, plus a little
// rasp. Every part repeats a whole number of times in the half-second loop.
void motor(Wave& w) {
  Noise n;
  double lp = 0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    double x = t(i), v = 0;
    for (int h = 1; h <= 14; ++h) v += std::sin(kTau * 100 * h * x + h) * (h % 2 ? 1.0 : 0.55) / h;
    double firing = std::fmod(x * 25, 1.0);
    double thump = 0.55 + 0.45 * std::exp(-6 * firing);
    lp += (n.next() - lp) * 0.3;
    w[i] = v * thump + 0.12 * lp * thump;
  }
}

// Tyres sliding on asphalt: a hiss of noise under a squeal near 1 kHz that wavers; the squeal's
// note and its wavering fit the half-second loop whole.
void skid(Wave& w) {
  Noise n;
  double lp = 0, slow = 0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    double x = t(i);
    double squeal = std::sin(kTau * 1000 * x + 6 * std::sin(kTau * 6 * x)) + 0.35 * std::sin(kTau * 2000 * x);
    double wander = 0.75 + 0.25 * std::sin(kTau * 4 * x);
    lp += (n.next() - lp) * 0.5;
    slow += (lp - slow) * 0.05;  // the hiss without its rumble is lp - slow
    w[i] = 0.5 * squeal * wander + 0.6 * (lp - slow);
  }
}

// The two themes, each a minute and more before it comes round again, in sections of eight bars
// so that a player hears a tune and not a jingle. The menu's, at 120 beats a minute: a tune over
// C, A minor, F, G; a new tune over A minor, F, C, G with a pad; the first an octave up over
// leaping eighths and busier hats; a bridge over F, G, E minor, A minor, the bass walking and no
// hats. The race's, at 150 and in E minor, drives harder: five sections, the hats on sixteenths
// in two of them. Within a section the second four bars vary the first: notes moved by a hash of
// their place, some left out.
struct Chord {
  double root;
  int third;
};
struct Section {
  Chord chords[4];
  int tune[8];  // eighth notes, steps above the chord's root (4 and 9 follow the chord's third); -1 rests
  bool pad = false, leaping = false, walking = false, hats = true, busy = false;
  double octave = 4;  // the tune's octave above the bass's
};
struct Theme {
  double beat;  // seconds
  std::vector<Section> sections;
  int seed;
  double seconds() const { return beat * 4 * 8 * static_cast<double>(sections.size()); }
};

const Theme& menuTheme() {
  static const Theme t = [] {
    const Chord C{130.81, 4}, Am{110.0, 3}, F{87.31, 4}, G{98.0, 4}, Em{82.41, 3};
    Theme m{0.5, {}, 55};
    m.sections.push_back({{C, Am, F, G}, {0, 2, 4, 2, 0, 4, 7, 4}});
    m.sections.push_back({{Am, F, C, G}, {7, -1, 4, 7, 9, 7, 4, -1}, true});
    m.sections.push_back({{C, Am, F, G}, {0, 2, 4, 7, 12, 7, 4, 2}, false, true, false, true, true, 8});
    m.sections.push_back({{F, G, Em, Am}, {4, -1, 7, -1, 9, 7, 4, 2}, true, false, true, false});
    return m;
  }();
  return t;
}

const Theme& raceTheme() {
  static const Theme t = [] {
    const Chord Em{82.41, 3}, C{130.81 / 2 * 1.0, 4}, G{98.0, 4}, D{73.42, 4}, Am{110.0, 3}, B{123.47, 4};
    Theme r{0.4, {}, 77};
    r.sections.push_back({{Em, C, G, D}, {0, 7, 12, 7, 0, 7, 4, 7}, false, true});
    r.sections.push_back({{Em, C, G, D}, {12, 11, 7, 4, 7, -1, 4, 2}, false, true, false, true, true});
    r.sections.push_back({{Am, Em, C, B}, {4, 7, 9, 7, 4, -1, 2, 0}, true, false, true, true});
    r.sections.push_back({{C, D, Em, Em}, {7, 9, 12, 14, 12, 9, 7, 4}, true, true, false, true, true, 8});
    r.sections.push_back({{Em, C, D, B}, {0, -1, 0, 2, 4, -1, 7, -1}, false, false, true, false});
    return r;
  }();
  return t;
}

void music(Wave& w, const Theme& theme) {
  auto lead = [](double p) { return 0.6 * square(p) + 0.4 * std::sin(p); };
  const double beat = theme.beat, bar = 4 * beat;
  for (std::size_t si = 0; si < theme.sections.size(); ++si) {
    const Section& sec = theme.sections[si];
    const int section = static_cast<int>(si);
    for (int b = 0; b < 8; ++b) {
      const Chord chord = sec.chords[b % 4];
      const double barStart = (section * 8 + b) * bar;
      const bool varied = b >= 4;
      // Bass: on the beats, walking up to the next chord's root, or eighths leaping the octave.
      for (int k = 0; k < 4; ++k) {
        const int walk = sec.walking ? (k == 3 ? 5 : k == 2 ? 7 : 0) : (varied && k == 3 ? 7 : 0);
        const double f = chord.root * std::pow(2.0, walk / 12.0);
        if (sec.leaping) {
          tone(w, barStart + k * beat, beat * 0.45, f, f, 0.3, 6.0, square);
          tone(w, barStart + (k + 0.5) * beat, beat * 0.45, 2 * f, 2 * f, 0.22, 6.0, square);
        } else {
          tone(w, barStart + k * beat, beat * 0.9, f, f, 0.35, 3.0, triangle);
        }
      }
      // The tune.
      for (int n = 0; n < 8; ++n) {
        int step = sec.tune[n];
        if (step < 0) continue;
        if (step == 4 || step == 9) step += chord.third - 4;  // the chord's own third
        const double h = hashNoise(section * 64 + b * 8 + n, b, theme.seed);
        if (varied && h < 0.2) continue;                  // left out
        if (varied && h > 0.8) step += (n % 2 ? 2 : -1);  // a passing note
        const double f = chord.root * sec.octave * std::pow(2.0, step / 12.0);
        tone(w, barStart + n * beat * 0.5, beat * 0.44, f, f, sec.octave > 4 ? 0.1 : 0.12, 8.0, lead);
      }
      if (sec.pad)
        for (int step : {0, chord.third, 7}) {
          const double f = chord.root * 2 * std::pow(2.0, step / 12.0);
          tone(w, barStart, bar * 1.05, f, f, 0.05, 0.6);
        }
      // Drums: a kick on one and three, a snare on two and four, hats between.
      for (int k = 0; k < 4; ++k) {
        const double at = barStart + k * beat;
        if (k % 2 == 0) tone(w, at, 0.18, 110, 45, 0.5, 14);
        else noiseBurst(w, at, 0.12, 0.25, 25.0, 0.5);
        if (sec.hats) noiseBurst(w, at + beat * 0.5, 0.05, 0.12, 60.0, 0.9);
        if (sec.busy) noiseBurst(w, at + beat * 0.25, 0.03, 0.07, 80.0, 0.95), noiseBurst(w, at + beat * 0.75, 0.03, 0.07, 80.0, 0.95);
      }
      if (b == 0) noiseBurst(w, barStart, 1.2, 0.2, 3.0, 0.95);  // a cymbal at the head of each section
    }
  }
}

// Each recipe: the loop length in seconds (0 for a one-shot), the length of the wave it fills
// (a loop's may ring on past the loop) and what it adds into that silence.
struct Recipe {
  double loop;
  double length;
  std::function<void(Wave&)> fill;
};

const std::map<std::string, Recipe>& recipes() {
  static const std::map<std::string, Recipe> r = {
      {"engine1", {0.5, 0.5, [](Wave& w) { engine(w, 40, 8, 0.8); }}},
      {"engine2", {0.5, 0.5, [](Wave& w) { engine(w, 80, 6, 0.9); }}},
      // The last notes ring on past the loop.
      {"music", {menuTheme().seconds(), menuTheme().seconds() + 0.5, [](Wave& w) { music(w, menuTheme()); }}},
      {"race_music", {raceTheme().seconds(), raceTheme().seconds() + 0.5, [](Wave& w) { music(w, raceTheme()); }}},
      {"motor", {0.5, 0.5, motor}},
      {"skid", {0.5, 0.5, skid}},
      {"coin", {0.0, 0.4, [](Wave& w) {
         tone(w, 0.0, 0.08, 988, 988, 0.5, 10, [](double p) { return 0.7 * std::sin(p) + 0.3 * square(p); });
         tone(w, 0.07, 0.33, 1319, 1319, 0.5, 9, [](double p) { return 0.7 * std::sin(p) + 0.3 * square(p); });
       }}},
      {"click", {0.0, 0.04, [](Wave& w) {
         noiseBurst(w, 0, 0.04, 0.6, 150, 0.7);
         tone(w, 0, 0.03, 2000, 1500, 0.4, 120);
       }}},
      {"tick", {0.0, 0.025, [](Wave& w) {
         tone(w, 0, 0.025, 3000, 3000, 0.6, 180);
       }}},
      {"explosion", {0.0, 1.6, [](Wave& w) {
         noiseBurst(w, 0, 1.6, 1.0, 2.5, 0.08);
         tone(w, 0, 1.2, 70, 30, 0.6, 3.0);
       }}},
      {"error", {0.0, 0.42, [](Wave& w) {
         tone(w, 0.0, 0.18, 220, 220, 0.35, 3, square);
         tone(w, 0.21, 0.2, 165, 165, 0.35, 3, square);
       }}},
      {"purchase", {0.0, 0.6, [](Wave& w) {
         const double notes[4] = {1046.5, 1318.5, 1568.0, 2093.0};
         for (int i = 0; i < 4; ++i) tone(w, i * 0.09, 0.6 - i * 0.09, notes[i], notes[i], 0.3, 7);
       }}},
      {"impact", {0.0, 0.35, [](Wave& w) {
         tone(w, 0, 0.35, 110, 40, 0.8, 10);
         noiseBurst(w, 0, 0.15, 0.5, 30, 0.2);
       }}},
      {"gasoline", {0.0, 0.6, [](Wave& w) {
         for (int i = 0; i < 4; ++i) tone(w, i * 0.14, 0.12, 180 + i * 20, 420 + i * 30, 0.45, 12);
       }}},
      {"checkpoint", {0.0, 0.7, [](Wave& w) {
         tone(w, 0, 0.7, 784, 784, 0.35, 4);
         tone(w, 0, 0.7, 784 * 2.76, 784 * 2.76, 0.1, 9);
         tone(w, 0.12, 0.58, 1175, 1175, 0.35, 4);
       }}},
      // A tank's gun: a hard thump and the shell's whoosh away.
      {"launch", {0.0, 0.7, [](Wave& w) {
         tone(w, 0, 0.25, 160, 50, 0.9, 16);
         noiseBurst(w, 0, 0.08, 0.8, 30, 0.6);
         noiseBurst(w, 0.03, 0.6, 0.3, 5, 0.25);
       }}},
      // The force field going up: a rising shimmer of two detuned voices.
      {"force_field", {0.0, 1.0, [](Wave& w) {
         tone(w, 0, 1.0, 220, 880, 0.3, 1.6, [](double p) { return std::sin(p) + 0.4 * std::sin(3 * p); });
         tone(w, 0, 1.0, 224, 896, 0.25, 1.8);
         tone(w, 0.1, 0.9, 1320, 1760, 0.08, 3.0);
       }}},
      // Metal dragged on a wall: gritty noise with a harsh ring.
      {"scrape", {0.0, 0.5, [](Wave& w) {
         noiseBurst(w, 0, 0.5, 0.7, 4, 0.85);
         tone(w, 0, 0.45, 1900, 1500, 0.15, 6, [](double p) { return square(p); });
       }}},
      // A first-aid kit used: the bag's zip torn open, then a warm major third a step apart,
      // soft and round where the coin and the checkpoint ring bright.
      {"kit", {0.0, 0.75, [](Wave& w) {
         for (int i = 0; i < 5; ++i) noiseBurst(w, i * 0.022, 0.02, 0.45, 60, 0.55);
         tone(w, 0.14, 0.61, 523.25, 523.25, 0.4, 4, [](double p) { return std::sin(p) + 0.25 * std::sin(2 * p); });
         tone(w, 0.26, 0.49, 659.25, 659.25, 0.4, 4, [](double p) { return std::sin(p) + 0.25 * std::sin(2 * p); });
       }}},
      // A lap completed (the last one too): a short brass call up the major chord to a held top
      // note, bolder than a checkpoint's bells.
      {"finish", {0.0, 1.0, [](Wave& w) {
         const auto brass = [](double p) { return std::sin(p) + 0.5 * std::sin(2 * p) + 0.3 * std::sin(3 * p) + 0.15 * std::sin(4 * p); };
         const double call[3] = {523.25, 659.25, 783.99};
         for (int i = 0; i < 3; ++i) tone(w, i * 0.11, 0.13, call[i], call[i], 0.3, 6, brass);
         tone(w, 0.33, 0.67, 1046.5, 1046.5, 0.32, 3, brass);
         tone(w, 0.33, 0.67, 783.99, 783.99, 0.14, 3, brass);
       }}},
      {"heal", {0.0, 0.9, [](Wave& w) {
         tone(w, 0, 0.9, 400, 1200, 0.3, 2, [](double p) { return std::sin(p) * (0.7 + 0.3 * std::sin(p * 0.013)); });
         tone(w, 0.05, 0.85, 800, 2400, 0.12, 3);
       }}},
  };
  return r;
}

Clip make(const std::string& name, const Recipe& recipe) {
  Clip c;
  c.name = name;
  c.sampleRate = kRate;
  c.loops = recipe.loop > 0;
  Wave w = silence(recipe.length);
  recipe.fill(w);
  if (c.loops) {
    // Whatever rings past the loop's end (the last notes) is folded onto its start, so the
    // seam is as smooth as the rest.
    std::size_t length = sampleCount(recipe.loop);
    for (std::size_t i = length; i < w.size(); ++i) w[i % length] += w[i];
    w.resize(std::min(length, w.size()));
  } else {
    // A short fade at the end keeps a cut-off tail from clicking.
    std::size_t fade = std::min<std::size_t>(w.size() / 4, 220);
    for (std::size_t i = 0; i < fade; ++i) w[w.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
  }
  double peak = 1e-9;
  for (double v : w) peak = std::max(peak, std::abs(v));
  double gain = 0.8 / peak;
  c.samples.reserve(w.size());
  for (double v : w) c.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767)));
  return c;
}

// The sample count make() ends with, in the same arithmetic as Clip::seconds().
double seconds(const Recipe& recipe) {
  std::size_t samples = sampleCount(recipe.length);
  if (recipe.loop > 0) samples = std::min(samples, sampleCount(recipe.loop));
  return static_cast<double>(samples) / kRate;
}

}  // namespace

void registerClips(AssetRegistry& registry) {
  for (const auto& [name, recipe] : recipes()) {
    const Recipe* r = &recipe;
    registry.addClip(name, seconds(recipe), [n = name, r] { return make(n, *r); });
  }
}

}  // namespace kart
