// The browser build played in Debian's headless Chromium against a real kart-service on
// loopback, as a phone's browser would: journeys, the store across a reload, offline, touch,
// tilt, the back key, screenshots. Run by ./test (tests/web/run.sh); needs KART_BUILD (the
// desktop build, for kart-service and the desktop journey) and KART_SITE (build/web/site).
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const build = process.env.KART_BUILD || path.resolve(__dirname, "../../build/default");
const site = process.env.KART_SITE || path.resolve(__dirname, "../../build/web/site");
const shots = process.env.KART_SHOTS || path.join(os.tmpdir(), "kart-browser-shots");
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "kart-browser-"));
// The panels window.kartPage.state.panels reports, one bit each (src/app/web_main.cpp).
const PANEL = { settings: 1, shop: 2, language: 4, exit: 8, achievements: 16, pause: 32, storeNotice: 64 };
// The journeys' frames take a fixed game time, as headless desktop runs do: the same steps
// whatever the software renderer's pace.
const FRAME = 1 / 30;

let service, origin, browser;

function chromium() {
  if (process.env.KART_CHROMIUM) return process.env.KART_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    const p = path.join(dir, "chromium");
    if (fs.existsSync(p)) return p;
  }
  throw new Error("no chromium on PATH (or set KART_CHROMIUM)");
}

function startService(db, extra = []) {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(build, "kart-service"), ["--listen", "127.0.0.1:0", "--db", db, ...extra],
                        { stdio: ["ignore", "pipe", fs.openSync(path.join(tmp, "service.log"), "a")] });
    let out = "";
    const timer = setTimeout(() => reject(new Error("kart-service did not start")), 10000);
    child.stdout.on("data", (d) => {
      out += d;
      const m = /listening on 127\.0\.0\.1:(\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({ child, port: +m[1] });
      }
    });
    child.on("exit", () => reject(new Error("kart-service exited: " + out)));
  });
}

before(async () => {
  service = await startService(path.join(tmp, "service.db"), ["--web", site]);
  origin = `http://127.0.0.1:${service.port}/`;
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run", "--mute-audio"];
  // Chromium refuses to start as root inside its sandbox; a player's browser keeps it.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args,
                                     userDataDir: path.join(tmp, "profile") });
  fs.mkdirSync(shots, { recursive: true });
});

after(async () => {
  if (browser) await browser.close();
  if (service) service.child.kill("SIGTERM");
  fs.rmSync(tmp, { recursive: true, force: true });
});

// A fresh browser context. Right after another one closed, Chromium under load has answered
// "Session with given id not found" once in a while, and a moment later serves the next: a
// bounded retry of that answer alone.
async function newContext() {
  for (let attempt = 1; ; attempt++) {
    try {
      return await browser.createBrowserContext();
    } catch (e) {
      if (attempt >= 3 || !/Session with given id not found/.test(String(e.message))) throw e;
      await new Promise((r) => setTimeout(r, 500));
    }
  }
}

// A fresh profile's page (its own storage), focused as a player's would be.
async function openGame(query, { width = 480, height = 270, scale = 1, context, setup } = {}) {
  const ctx = context || (await newContext());
  const page = await ctx.newPage();
  page.kartLog = [];
  page.on("console", (m) => page.kartLog.push(m.text()));
  page.on("pageerror", (e) => page.kartLog.push("pageerror: " + e.message));
  await page.setViewport({ width, height, deviceScaleFactor: scale });
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setFocusEmulationEnabled", { enabled: true });
  page.cdp = cdp;
  if (setup) await setup(page);
  await page.goto(origin + query);
  return page;
}

async function until(page, what, predicate, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await page.evaluate(predicate);
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; page log:\n${page.kartLog.slice(-20).join("\n")}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

const summaryOf = (page, ms = 60000) => until(page, "the run's summary", () => window.kartSummary, ms);
const stateOf = (page) => page.evaluate(() => window.kartPage.state);
const gameSeconds = (page) => page.evaluate(() => window.kartPage.frames.length);

// The saved entries, as `kart store get` prints them.
function storeOf(page) {
  return page.evaluate(() => {
    const out = {};
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      if (!k.startsWith("kart/")) continue;
      const v = localStorage.getItem(k);
      out[decodeURIComponent(k.substring(5))] = v[0] === "s" ? decodeURIComponent(v.substring(1)) : v.substring(1);
    }
    return out;
  });
}

function desktopStore(args, db) {
  execFileSync(path.join(build, "kart"), [...args, "--headless", "--store", db, "--service", origin],
               { env: { ...process.env, SDL_AUDIODRIVER: "dummy", ALSOFT_DRIVERS: "null" }, stdio: "pipe", timeout: 120000 });
  return JSON.parse(execFileSync(path.join(build, "kart"), ["store", "dump", "--store", db]).toString());
}

// Touch points in page pixels, from fractions of the screen measured from the top left.
function at(page, fx, fy, id) {
  const v = page.viewport();
  return { x: fx * v.width, y: fy * v.height, id };
}
// The race's controls (src/scenes/race_level.cpp), as fractions of the screen.
const PEDAL = [0.9, 0.8], RIGHT = [0.225, 0.85], OPTIONS = [0.117, 0.8];

const headingTurn = (a, b) => Math.atan2(Math.sin(b.heading - a.heading), Math.cos(b.heading - a.heading));

// Holds the given touch points for `ms`, then lifts them; gives the kart before and after.
async function hold(page, points, ms) {
  const before = (await stateOf(page)).kart;
  await page.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points });
  await new Promise((r) => setTimeout(r, ms));
  const afterState = (await stateOf(page)).kart;
  await page.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  return [before, afterState];
}

// The race is on once the countdown is over: the kart starts at rest.
async function raceUnderway(page) {
  await until(page, "the race", () => window.kartPage.state && window.kartPage.state.kart && window.kartPage.frames.length > 150, 60000);
}

test("fresh store: menu, Play, loading, autopilot race, results, Home, count-up, as on the desktop", async () => {
  const journey = ["--autopilot=dry", "--ads", "unavailable", "--press", "Play@2", "--press", "Home",
                   "--frame-time", String(FRAME)];
  const page = await openGame(`?autopilot=dry&ads=unavailable&press=Play@2&press=Home&frame_time=${FRAME}`);
  // The loading screen shows the garage as the game drew it off-screen at Play (no race has been
  // captured yet): the browser's GL can capture.
  await until(page, "the loading screen", () => window.kartPage.introes, 60000);
  await page.screenshot({ path: path.join(shots, "loading.png") });
  let sawRace = false;
  // Back in the menu with the race's coins counted up into Money: the journey is over.
  for (const end = Date.now() + 240000; ; ) {
    const s = await stateOf(page);
    if (s && s.scene === 1) sawRace = true;
    const store = await storeOf(page);
    if (sawRace && s.scene === 0 && store.MoneyPlay === "0" && +store.Money > 0) break;
    assert.ok(Date.now() < end, "the journey did not come back to the menu: " + JSON.stringify(store));
    await new Promise((r) => setTimeout(r, 500));
  }
  await page.screenshot({ path: path.join(shots, "journey-menu.png") });
  assert.deepEqual(await page.evaluate(() => window.kartPage.introes), ["shot_garage"]);
  const store = await storeOf(page);
  const desktop = desktopStore([...journey, "--seconds", "200"], path.join(tmp, "journey.db"));
  for (const key of ["Energy", "LoadScene", "MoneyPlay", "Kit", "ForceField", "Language", "Music", "Sound"])
    assert.equal(store[key], String(desktop[key].value), key);
  // The same driver on the same frames: the same coins, give or take a floating-point hair.
  assert.ok(Math.abs(+store.Money - desktop.Money.value) <= 3, `Money ${store.Money} vs ${desktop.Money.value}`);
  assert.equal(store.Energy, "4", "Play took one unit");

  // A reload keeps what was saved.
  await page.goto(origin + "?seconds=3");
  const s = await summaryOf(page);
  assert.equal(s.scene, "main");
  assert.equal(String(s.money), store.Money);
  assert.equal(String(s.energy), "4");
  await page.browserContext().close();
});

test("offline: the popup shows and Play is refused", async () => {
  const page = await openGame("?seconds=5&press=Play@2", {
    setup: async (p) => {
      await p.setRequestInterception(true);
      // The page and the build load; the service's answers never come.
      p.on("request", (r) => (r.method() === "POST" ? r.abort("internetdisconnected") : r.continue()));
      await p.evaluateOnNewDocument(() => localStorage.setItem("kart/Energy", "i3"));
    },
  });
  const s = await summaryOf(page);
  assert.equal(s.scene, "main");
  assert.equal(s.can_play, false);
  assert.notEqual(s.popup, "");
  const store = await storeOf(page);
  assert.equal(store.Energy, "3");
  assert.equal(store.Seconds, undefined);
  await page.browserContext().close();
});

test("two fingers at once: the pedal drives and the arrow steers; a screenshot of the race", async () => {
  const page = await openGame("?scene=race&seconds=40", { width: 960, height: 540 });
  await raceUnderway(page);
  await new Promise((r) => setTimeout(r, 4500));  // 3, 2, 1, GO
  const [a, b] = await hold(page, [at(page, ...PEDAL, 1), at(page, ...RIGHT, 2)], 2500);
  assert.ok(Math.hypot(b.x - a.x, b.z - a.z) > 2, `the kart moved ${JSON.stringify([a, b])}`);
  assert.ok(headingTurn(a, b) > 0.15, `the kart turned right ${JSON.stringify([a, b])}`);
  await page.screenshot({ path: path.join(shots, "race.png") });
  await page.browserContext().close();
});

test("tilt steering: the device's motion, through the browser's sensor override, steers", async () => {
  const page = await openGame("?scene=race&seconds=40&press=SteeringButton@0.5", {
    setup: (p) => p.cdp.send("Emulation.setSensorOverrideEnabled", {
      enabled: true, type: "accelerometer", metadata: { available: true, minimumFrequency: 1, maximumFrequency: 60 } }),
  });
  const lean = (x) => page.cdp.send("Emulation.setSensorOverrideReadings", { type: "accelerometer", reading: { xyz: { x, y: 0, z: 9.0 } } });
  await lean(0);
  await raceUnderway(page);
  await new Promise((r) => setTimeout(r, 4500));
  await lean(-4);  // right edge down: a steer to the right
  const [a, b] = await hold(page, [at(page, ...PEDAL, 1)], 2500);
  assert.deepEqual(await page.evaluate(() => window.kartPage.motion.slice(0, 3)), [-4, 0, 9], "the sensor's reading arrived");
  assert.ok(headingTurn(a, b) > 0.15, `the kart turned right ${JSON.stringify([a, b])}`);
  await page.browserContext().close();
});

test("back and Escape are the back key and never leave the page; the mouse works; the garage", async () => {
  const page = await openGame("?seconds=60", { width: 960, height: 540 });
  await until(page, "the menu", () => window.kartPage.state && window.kartPage.frames.length > 30, 60000);
  await new Promise((r) => setTimeout(r, 1500));
  await page.screenshot({ path: path.join(shots, "garage.png") });
  const url = page.url();
  for (const close of [() => page.evaluate(() => history.back()), () => page.keyboard.press("Escape")]) {
    await page.mouse.click(OPTIONS[0] * 960, OPTIONS[1] * 540);
    await until(page, "the settings panel", () => window.kartPage.state.panels & 1, 10000);
    await close();
    await until(page, "the panel closed", () => !(window.kartPage.state.panels & 1), 10000);
    assert.equal(page.url(), url);
  }
  assert.equal(PANEL.settings, 1);
  await page.browserContext().close();
});

test("in a race, the browser's back and Escape pause and again resume, and never leave the page", async () => {
  const page = await openGame("?scene=race&seconds=40");
  await raceUnderway(page);
  await new Promise((r) => setTimeout(r, 4500));  // 3, 2, 1, GO: the pause button is live
  const url = page.url();
  for (const back of [() => page.evaluate(() => history.back()), () => page.keyboard.press("Escape")]) {
    await back();
    await until(page, "the pause panel", () => window.kartPage.state.panels & 32, 10000);
    await back();
    await until(page, "the race resumed", () => !(window.kartPage.state.panels & 32), 10000);
    assert.equal(page.url(), url);
  }
  await page.browserContext().close();
});

test("storage that refuses writes (full, a private window) shows the unwritable store's notice", async () => {
  const page = await openGame("?seconds=4", {
    setup: (p) => p.evaluateOnNewDocument(() => {
      Storage.prototype.setItem = function () { throw new DOMException("full", "QuotaExceededError"); };
    }),
  });
  await until(page, "the store's notice", () => window.kartPage.state && window.kartPage.state.panels & 64, 20000);
  const s = await summaryOf(page);
  assert.equal(s.scene, "main");
  assert.ok(page.kartLog.some((l) => l.includes("progress is not being saved")), page.kartLog.join("\n"));
  await page.browserContext().close();
});

// The packed fonts hold the game's own glyphs, Latin and Cyrillic; anything else typed shows as
// the missing-glyph box and is kept as typed.
test("a typed character outside the packed fonts is kept and never breaks the page; the canvas has the device's pixels", async () => {
  const text = "Ж中한😀";
  const page = await openGame(`?seconds=5&press=Report@1&press=ReportField@1.5&type=${encodeURIComponent(text + "@2")}`,
                              { width: 480, height: 270, scale: 2 });
  const s = await summaryOf(page);
  assert.equal(s.report_text, text);
  assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [960, 540]);
  assert.ok(!page.kartLog.some((l) => l.startsWith("pageerror")), page.kartLog.join("\n"));
  await page.screenshot({ path: path.join(shots, "typed.png") });
  await page.browserContext().close();
});

// Hides the tab and shows it again, as switching apps on a phone does.
async function hideAndShow(page) {
  await page.evaluate(() => {
    const set = (hidden) => {
      Object.defineProperty(document, "hidden", { value: hidden, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: hidden ? "hidden" : "visible", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    };
    set(true);
    set(false);
  });
}

test("a hidden tab pauses the race as a lost focus does, and the menu asks the time again", async () => {
  const race = await openGame("?scene=race&seconds=30");
  await raceUnderway(race);
  assert.equal((await stateOf(race)).panels & PANEL.pause, 0);
  await hideAndShow(race);
  await until(race, "the pause panel", () => window.kartPage.state.panels & 32, 10000);
  await race.browserContext().close();

  let asked = 0;
  const menu = await openGame("?seconds=30", {
    setup: (p) => p.on("request", (r) => { if (r.method() === "POST" && r.postData() === "time=true") asked++; }),
  });
  await until(menu, "the menu", () => window.kartPage.frames.length > 90, 30000);
  const before = asked;
  assert.ok(before >= 1, "the menu asked the time at start");
  await hideAndShow(menu);
  for (const end = Date.now() + 10000; asked === before && Date.now() < end; ) await new Promise((r) => setTimeout(r, 100));
  assert.equal(asked, before + 1, "asked again on return");
  await menu.browserContext().close();
});

// A page cannot close its tab: Exit -> Yes ends the game and offers the way back in.
test("Exit, Yes: the game ends on a screen with a way back", async () => {
  const page = await openGame("?press=Exit@2&press=Yes@3");
  await until(page, "the exit screen", () => getComputedStyle(document.getElementById("notice")).display === "flex", 30000);
  assert.equal(await page.evaluate(() => window.kartSummary), undefined, "not a journey: no summary");
  await Promise.all([page.waitForNavigation(), page.click("#notice-button")]);
  assert.equal(new URL(page.url()).search, "");
  await until(page, "the game again", () => window.kartPage.frames.length > 10, 30000);
  await page.browserContext().close();
});

test("installable, and the service worker keeps the build: a second load downloads almost nothing", async () => {
  const ctx = await newContext();
  const page = await openGame("?seconds=2", { context: ctx });
  await summaryOf(page);
  await until(page, "the service worker", () => navigator.serviceWorker.controller || navigator.serviceWorker.ready.then(() => true), 20000);
  // The fresh profile of each test is an incognito one, where nothing installs: that is all it may say.
  const errors = (await page.cdp.send("Page.getInstallabilityErrors")).installabilityErrors;
  assert.deepEqual(errors.filter((e) => e.errorId !== "in-incognito"), []);
  let bytes = 0;
  page.cdp.on("Network.loadingFinished", (e) => (bytes += e.encodedDataLength));
  await page.cdp.send("Network.enable");
  await page.reload();
  await summaryOf(page);
  assert.ok(bytes < 50000, `second load took ${bytes} bytes`);
  await ctx.close();
});
