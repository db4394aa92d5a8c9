/*
 * Turns the words of the command line into an Options value or one error text, and holds the help
 * text. parseOptions() walks the words once: a value written after '=' is split off first, need()
 * hands it or the next word to the flag's branch, and the parse helpers accept a text only as a
 * whole. The first error stops the walk, and an empty error string means success throughout.
 * Conflicts between options are looked for after the walk, so flag order does not matter to them.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "saved/game_ids.h"

namespace kart {

namespace {

// from_chars takes no leading space or '+', and the check of p refuses leftovers: "12" passes,
// "12px" does not. A number too large for long is reported in ec. Callers use out only on true,
// since "12px" still leaves 12 in it.
bool parseLong(const std::string& s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// from_chars also reads "inf" and "nan"; isfinite() refuses them, as a check like a < 0 would let
// nan through.
bool parseDouble(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// "X,Y" with X and Y whole or decimal pixels >= 0.
bool parsePoint(const std::string& s, float& x, float& y) {
  // "12.5,40" gives 12.5 and 40, while "1,2,3" fails because "2,3" is not one number. x and y are
  // written only once both halves have passed.
  const auto comma = s.find(',');
  double a = 0, b = 0;
  if (comma == std::string::npos || !parseDouble(s.substr(0, comma), a) || !parseDouble(s.substr(comma + 1), b) || a < 0 || b < 0)
    return false;
  x = static_cast<float>(a);
  y = static_cast<float>(b);
  return true;
}

// Splits "VALUE@SECONDS"; without a valid time after the last '@' the whole text is the value.
std::string splitTime(const std::string& v, double& at, bool& badTime) {
  // "me@home@2" is the text "me@home" at 2 s, and a text that itself ends like a time can be given
  // as "me@5@0". On badTime, at may already hold a refused number.
  const auto sep = v.rfind('@');
  badTime = false;
  if (sep == std::string::npos) return v;
  if (!parseDouble(v.substr(sep + 1), at) || at < 0) {
    badTime = true;
    return v;
  }
  return v.substr(0, sep);
}

// Flags whose value may be left out, so never taken from the next word: --autopilot[=line|dry].
bool optionalValue(const std::string& flag) { return flag == "--autopilot"; }

// "WxH" with both sides in range; anything else (signs, spaces, a missing side) is refused.
bool parseSize(const std::string& s, int& w, int& h) {
  // The first x splits, so "640x480x2" fails on "480x2". A minus sign gets through parseLong() but
  // not through the range check.
  std::size_t x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  long lw = 0, lh = 0;
  if (!parseLong(s.substr(0, x), lw) || !parseLong(s.substr(x + 1), lh)) return false;
  // Checked as long, before narrowing to int, so a huge number cannot wrap into the range. Both
  // limits themselves are allowed.
  if (lw < kMinWindowSide || lw > kMaxWindowSide || lh < kMinWindowSide || lh > kMaxWindowSide) return false;
  w = static_cast<int>(lw);
  h = static_cast<int>(lh);
  return true;
}

}  // namespace

// Limits and defaults are written out by hand here: a change to the frame time limits, the default
// frame time or the language range has to be carried over into this text.
std::string usageText() {
  return "usage: kart [options]\n"
         "       kart store dump | get KEY | set KEY int|float|string VALUE | reset  [--store PATH]\n"
         "\n"
         "options:\n"
         "  --scene main|race|plate   start in this scene (default: the menu, main)\n"
         "  --headless                no window and no sound; ends after --frames or --seconds\n"
         "  --frames N                stop after N frames\n"
         "  --seconds S               stop after S seconds of frame time\n"
         "  --frame-time S            frame time of a headless run, 0.001 to 1 (default 1/60 s)\n"
         "  --autopilot[=line|dry]    a built-in driver drives the race (line: the centre line at full\n"
         "                            throttle, never turning for a canister; dry: it steers round them)\n"
         "  --ads finished|skipped|failed|unavailable\n"
         "                            adverts end this way, scripted (default: the house adverts)\n"
         "  --store PATH              saved-data file (default: $KART_STORE or the user's data directory)\n"
         "  --service URL             address of the game's web service (default: settings file)\n"
         "  --fullscreen              open the window full screen\n"
         "  --size WxH                window and screenshot size in pixels (default 1280x720)\n"
         "  --screenshot PATH         write a PNG of frame --at-frame N and exit\n"
         "  --at-frame N              the frame to capture (default 1)\n"
         "  --frame-times PATH        write each frame's wall time in milliseconds and the scene it\n"
         "                            ran (main, race, plate) to PATH at exit, a line a frame\n"
         "  --press NAME[@SECONDS]    press the on-screen button NAME once it shows, at SECONDS of run\n"
         "                            time or later (default 0); repeatable, done in the order given;\n"
         "                            headless, a press also waits until no web request is in flight\n"
         "                            (at most 3 s of wall time); NAME back presses the back key;\n"
         "                            presses that never happen are listed and the run exits 3\n"
         "  --drag X,Y-X,Y[@SECONDS]  drag a finger from one screen point to another (pixels, origin\n"
         "                            bottom-left) at SECONDS of run time or later; repeatable\n"
         "  --type TEXT[@SECONDS]     type TEXT into the input field that has the focus; repeatable\n"
         "  --language N              system language of a first run: 0 English, 1 Russian, 2 Chinese,\n"
         "                            3 Japanese, 4 French, 5 German, 6 Italian, 7 Spanish (default: LANG)\n"
         "  --record FILE             write each race's recording to FILE (for a bug report)\n"
         "  --replay FILE             play a recorded race back exactly; headless, it prints the recorded\n"
         "                            run's summary line (exit 4: recorded by another build or on another\n"
         "                            course; 5: not a readable recording; 6: the replay went another way)\n"
         "  --quiet, -q               log errors only (KART_LOG=error|warn|info sets the level; default info)\n"
         "  --version                 the version and the commit it was built from\n"
         "  --help                    this text\n"
         "\n"
         "Every --flag VALUE may also be written --flag=VALUE.\n"
         "A headless run ends by printing one JSON line that summarises it.\n"
         "\n"
         "exit status:\n"
         "  0  the run ended as asked (also when progress could not be saved: the game says so)\n"
         "  1  the window, the renderer or a screenshot failed; kart store: the store cannot be\n"
         "     read, a write did not reach the file, or get found no such key\n"
         "  2  a usage error: nothing was run and no file was touched\n"
         "  3  a scripted --press never happened (its button never showed)\n"
         "  4, 5, 6  --replay: another build or course; not a readable recording; the race went another way\n";
}

// On an error the options keep whatever was set before it, so a caller must look at error first. A
// flag with a single value keeps the last one given; presses, drags and typings collect in order.
ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // "--flag=value" is "--flag value": the value is split off before the lookup and taken by
  // need() instead of the next word. A flag whose value is optional is only ever written with
  // '=' and matches its whole word itself.
  std::optional<std::string> attached;
  // Taking the next word moves i on, so the loop does not read that word as a flag. It is taken
  // whatever it looks like: "--type --x" types "--x". Clearing attached marks the value as used,
  // which the check at the end of the loop relies on.
  auto need = [&](std::size_t& i, const std::string& flag, std::string& value) {
    if (attached) {
      value = *attached;
      attached.reset();
      return true;
    }
    if (i + 1 >= args.size()) {
      r.error = flag + " needs a value";
      return false;
    }
    value = args[++i];
    return true;
  };
  // screenshotFrame defaults to 1, so its value cannot tell an explicit --at-frame 1 from no flag.
  bool atFrameGiven = false;
  for (std::size_t i = 0; i < args.size() && r.error.empty(); ++i) {
    std::string a = args[i];
    attached.reset();
    // The first '=' splits: "--type=a=b" becomes "--type" with "a=b". "--autopilot=line" stays
    // whole, and so "--autopilot=fast" matches no branch and ends as an unknown option.
    if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos && !optionalValue(a.substr(0, eq))) {
      attached = a.substr(eq + 1);
      a.resize(eq);
    }
    std::string v;
    // After a leading "store", words with a single dash belong to the command too, so "set KEY int
    // -5" keeps its -5. Tested before the flags, so "-q" is then a word of the command as well.
    if (o.storeCommand && a.rfind("--", 0) != 0) {
      o.storeArgs.push_back(a);
    } else if (a == "store" && i == 0) {
      o.storeCommand = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autopilot" || a == "--autopilot=dry" || a == "--autopilot=line") {
      o.autopilot = true;
      o.autopilotMode = a == "--autopilot" ? "" : a.substr(std::string("--autopilot=").size());
    } else if (a == "--ads") {
      if (need(i, a, v)) {
        if (v != "finished" && v != "skipped" && v != "failed" && v != "unavailable")
          r.error = "--ads must be finished, skipped, failed or unavailable";
        else o.ads = v;
      }
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--size") {
      if (need(i, a, v) && !parseSize(v, o.width, o.height))
        r.error = "--size needs WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinWindowSide) + " to " +
                  std::to_string(kMaxWindowSide);
    } else if (a == "--frames") {
      // n is unset until need() and parseLong() both succeed; if either fails, r.error is set and
      // the else branch does not read it. The other number flags work the same way.
      long n;
      if (need(i, a, v) && (!parseLong(v, n) || n < 0)) r.error = "--frames needs a whole number >= 0";
      else if (r.error.empty()) o.frames = n;
    } else if (a == "--at-frame") {
      long n;
      if (need(i, a, v) && (!parseLong(v, n) || n < 1)) r.error = "--at-frame needs a whole number >= 1";
      else if (r.error.empty()) o.screenshotFrame = n, atFrameGiven = true;
    } else if (a == "--seconds" || a == "--frame-time") {
      double s;
      // Frames are counted in whole microseconds: a frame time far below a millisecond would
      // round to nothing and a run limited by --seconds would never end.
      if (need(i, a, v) &&
          (!parseDouble(v, s) || s < 0 || (a == "--frame-time" && (s < kMinFrameSeconds || s > kMaxFrameSeconds))))
        r.error = a + " needs a number of seconds" + (a == "--frame-time" ? " from 0.001 to 1" : "");
      else if (r.error.empty()) (a == "--seconds" ? o.seconds = s : o.frameSeconds = s);
    } else if (a == "--scene") {
      if (need(i, a, v)) {
        if (v != kMenuSceneName && v != kRaceSceneName && v != kPlateSceneName) r.error = "--scene must be main, race or plate";
        else o.scene = v;
      }
    } else if (a == "--store") {
      if (need(i, a, v)) o.storePath = v;
    } else if (a == "--service") {
      if (need(i, a, v)) o.serviceUrl = v;
    } else if (a == "--press") {
      if (need(i, a, v)) {
        Options::Press p;
        const auto at = v.rfind('@');
        // Without an '@', at is npos and substr() keeps the whole text; "@2" leaves no name and is
        // refused. Unlike in --type, an '@' with no valid time after it is an error.
        p.name = v.substr(0, at);
        if (p.name.empty() || (at != std::string::npos && (!parseDouble(v.substr(at + 1), p.at) || p.at < 0)))
          r.error = "--press needs NAME or NAME@SECONDS";
        else o.presses.push_back(p);
      }
    } else if (a == "--drag") {
      if (need(i, a, v)) {
        Options::Drag d;
        bool badTime = false;
        const std::string points = splitTime(v, d.at, badTime);
        const auto dash = points.find('-');
        if (badTime || dash == std::string::npos || !parsePoint(points.substr(0, dash), d.fromX, d.fromY) ||
            !parsePoint(points.substr(dash + 1), d.toX, d.toY))
          r.error = "--drag needs X,Y-X,Y or X,Y-X,Y@SECONDS (pixels >= 0)";
        else o.drags.push_back(d);
      }
    } else if (a == "--type") {
      if (need(i, a, v)) {
        Options::Typing t;
        bool badTime = false;
        t.text = splitTime(v, t.at, badTime);
        // The refused time may have left a number behind: "me@5x" puts 5 in t.at, which would
        // delay the typing.
        if (badTime) t.at = 0;  // an '@' that is part of the text
        o.typings.push_back(t);
      }
    } else if (a == "--language") {
      long n;
      if (need(i, a, v) && (!parseLong(v, n) || n < 0 || n > 7)) r.error = "--language needs a language index 0-7";
      else if (r.error.empty()) o.language = static_cast<int>(n);
    } else if (a == "--screenshot") {
      if (need(i, a, v)) o.screenshotPath = v;
    } else if (a == "--frame-times") {
      if (need(i, a, v)) o.frameTimesPath = v;
    } else if (a == "--replay") {
      if (need(i, a, v)) o.replayPath = v;
    } else if (a == "--record") {
      if (need(i, a, v)) o.recordPath = v;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--quiet" || a == "-q") {
      o.quiet = true;
    } else {
      r.error = "unknown option: " + a;
    }
    // A value still attached was not taken by need(), so the flag has none: "--headless=1" ends
    // here instead of losing its "1" silently.
    if (r.error.empty() && attached) r.error = a + " takes no value";
  }
  if (!r.error.empty() || o.storeCommand) return r;
  // These checks compare options with each other, so they wait for the whole command line; only
  // the first conflict found is reported.
  if (atFrameGiven && o.screenshotPath.empty()) r.error = "--at-frame only makes sense with --screenshot PATH";
  else if (!o.replayPath.empty() && (o.autopilot || !o.scene.empty() || !o.presses.empty() || !o.drags.empty() ||
                                     !o.typings.empty() || !o.recordPath.empty() || !o.ads.empty()))
    r.error = "--replay plays the recorded race as it was driven: it takes no --scene, --autopilot, --ads, --press, --drag, --type or --record";
  else if (o.headless && !o.screenshotPath.empty())
    r.error = "--screenshot needs a window, which --headless turns off (SDL_VIDEODRIVER=offscreen draws without a display)";
  return r;
}

}  // namespace kart
