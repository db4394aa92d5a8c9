// The page around the game: the URL's journey options as the command line, the first tap (full
// screen, landscape, motion permission), the back button, a hidden tab, the device's motion, the
// end of a run. The game reads window.kartPage once a frame (platform/browser/browser_page.cpp).
(function () {
  "use strict";
  // frames: each frame's own work in ms; starts: when each began (performance.now), for benchmarks.
  var page = { backs: 0, wasHidden: false, motion: null, exit: null, frames: [], starts: [], firstFrameAt: 0 };
  window.kartPage = page;

  // ?scene=race&autopilot&press=Play@2&press=Home  ->  --scene race --autopilot --press Play@2 ...
  var VALUED = { scene: "--scene", ads: "--ads", press: "--press", language: "--language", seconds: "--seconds",
                 frames: "--frames", drag: "--drag", type: "--type", frame_time: "--frame-time" };
  function commandLine(search) {
    var args = [];
    new URLSearchParams(search).forEach(function (value, key) {
      if (key === "autopilot") args.push(value === "dry" ? "--autopilot=dry" : "--autopilot");
      else if (VALUED[key]) args.push(VALUED[key], value);
    });
    return args;
  }

  var canvas = document.getElementById("canvas");
  var lastStart = 0;
  window.Module = {
    canvas: canvas,
    arguments: commandLine(location.search),
    locateFile: function (path) { return (window.kartFiles && window.kartFiles[path]) || path; },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // Each frame's own work, for the benchmarks: from the start of the frame to its end.
    preMainLoop: function () { lastStart = performance.now(); },
    postMainLoop: function () {
      var now = performance.now();
      if (!page.firstFrameAt) page.firstFrameAt = now;
      if (page.frames.length < 100000) {
        page.frames.push(now - lastStart);
        page.starts.push(lastStart);
      }
    },
  };

  // The browser's back (button or gesture) is the game's back key: a history entry of our own is
  // taken each time, so the page itself is never left by accident.
  function trapBack() { history.pushState({ kart: true }, ""); }
  trapBack();
  window.addEventListener("popstate", function () {
    page.backs++;
    trapBack();
  });

  document.addEventListener("visibilitychange", function () {
    if (document.hidden) page.wasHidden = true;
  });

  // The device's acceleration including gravity along its own axes (m/s^2, +9.8 on z lying flat):
  // the Generic Sensor API where the browser has it (Chromium, Android), else motion events.
  function screenAngle() { return screen.orientation ? screen.orientation.angle : (window.orientation || 0); }
  var sensor = null;
  function startSensor() {
    if (sensor || typeof Accelerometer !== "function") return;
    try {
      sensor = new Accelerometer({ frequency: 60, referenceFrame: "device" });
      sensor.addEventListener("reading", function () { page.motion = [sensor.x, sensor.y, sensor.z, screenAngle()]; });
      sensor.addEventListener("error", function () { sensor = null; });
      sensor.start();
    } catch (e) {
      sensor = null;
    }
  }
  startSensor();
  window.addEventListener("devicemotion", function (e) {
    var a = e.accelerationIncludingGravity;
    if (!a || a.x === null || a.x === undefined) return;
    page.motion = [a.x, a.y, a.z, screenAngle()];
  });

  // Full screen, landscape and the motion sensors all need a tap first.
  var tapped = false;
  function firstTap() {
    if (tapped) return;
    tapped = true;
    trapBack();  // entries made after a tap are the ones a back gesture stops at
    var root = document.documentElement;
    if (root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: "hide" }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("landscape");
      }).catch(function () { /* not allowed here: the game letterboxes a portrait screen */ });
    }
    if (window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission === "function")
      DeviceMotionEvent.requestPermission().catch(function () {});
    startSensor();
  }
  ["pointerdown", "touchstart", "keydown"].forEach(function (type) {
    window.addEventListener(type, firstTap, { capture: true, passive: true });
  });

  // Exit -> Yes: a page cannot close its tab, so it leaves full screen and offers the way back.
  page.exit = function () {
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function () {});
    document.getElementById("frame").style.display = "none";
    document.getElementById("notice-text").textContent = "You have left the game.";
    document.getElementById("notice").style.display = "flex";
  };
  document.getElementById("notice-button").addEventListener("click", function () {
    location.href = location.pathname;
  });

  // The build is kept by the service worker, so a second start needs no download.
  if ("serviceWorker" in navigator && location.protocol !== "file:")
    navigator.serviceWorker.register("sw.js").catch(function (e) { console.warn("no offline copy: " + e); });
})();
