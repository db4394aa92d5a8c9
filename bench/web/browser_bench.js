// Figures of the browser build in Debian's headless Chromium (software WebGL 2 through SwiftShader),
// against a kart-service serving build/web/site: page open to the first menu frame, bytes of a first
// and a second (service worker) load, the race's frame times at 1280x720 and the renderer's peak
// memory. Usage (bench/web/run.sh does this): node browser_bench.js ORIGIN SECONDS
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const puppeteer = require(path.resolve(__dirname, "../../tests/web/node_modules/puppeteer-core"));

const [origin, seconds = "30"] = process.argv.slice(2);

function chromium() {
  if (process.env.KART_CHROMIUM) return process.env.KART_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) if (fs.existsSync(path.join(dir, "chromium"))) return path.join(dir, "chromium");
  throw new Error("no chromium on PATH");
}

// Peak resident memory (VmHWM) of the browser's processes of one kind, in MB.
function peakMb(browserPid, type) {
  let peak = 0;
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
      if (!cmd.includes(`--type=${type}`) || !cmd.includes(`${path.sep}kart-bench-profile`)) continue;
      const m = /VmHWM:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"));
      if (m) peak = Math.max(peak, +m[1] / 1024);
    } catch (e) { /* gone */ }
  }
  return peak;
}

const until = async (page, predicate, ms) => {
  for (const end = Date.now() + ms; Date.now() < end; await new Promise((r) => setTimeout(r, 100)))
    if (await page.evaluate(predicate)) return;
  throw new Error("timed out");
};

function stats(values) {
  const v = [...values].sort((a, b) => a - b);
  return { median: v[v.length >> 1], p99: v[Math.min(v.length - 1, Math.floor(v.length * 0.99))], max: v[v.length - 1] };
}

(async () => {
  const profile = fs.mkdtempSync("/tmp/kart-bench-profile-");
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run", "--mute-audio"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args, userDataDir: profile });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setFocusEmulationEnabled", { enabled: true });
    await cdp.send("Network.enable");
    let bytes = 0;
    cdp.on("Network.loadingFinished", (e) => (bytes += e.encodedDataLength));
    const load = async (query) => {
      bytes = 0;
      await page.goto(origin + query);
      await until(page, () => window.kartPage && window.kartPage.firstFrameAt > 0, 60000);
      const first = await page.evaluate(() => window.kartPage.firstFrameAt);
      await until(page, () => window.kartSummary, 60000);
      await new Promise((r) => setTimeout(r, 500));  // the worker's own fetches settle
      return { first, bytes };
    };
    const one = await load("?seconds=2");
    await until(page, () => navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready.then(() => true), 20000);
    const two = await load("?seconds=2");
    console.log(`page open to first menu frame: first load ${one.first.toFixed(0)} ms, second load ${two.first.toFixed(0)} ms`);
    console.log(`bytes transferred: first load ${(one.bytes / 1e6).toFixed(2)} MB, second load ${(two.bytes / 1e3).toFixed(1)} kB`);

    await page.goto(origin + `?scene=race&autopilot&seconds=${seconds}`);
    await until(page, () => window.kartSummary, (+seconds + 120) * 1000);
    const { starts, frames } = await page.evaluate(() => ({ starts: window.kartPage.starts, frames: window.kartPage.frames }));
    const intervals = [];
    for (let i = 1; i < starts.length; i++) intervals.push(starts[i] - starts[i - 1]);
    const afterFirstSecond = intervals.filter((_, i) => starts[i + 1] - starts[0] > 1000);
    const f = stats(afterFirstSecond), w = stats(frames.slice(1));
    console.log(`race 1280x720, ${seconds} s: ${frames.length} frames; frame to frame median ${f.median.toFixed(2)} ms ` +
                `p99 ${f.p99.toFixed(2)} ms max ${f.max.toFixed(2)} ms, over 100 ms after the first second ` +
                `${afterFirstSecond.filter((x) => x > 100).length}; the game's own work per frame median ${w.median.toFixed(2)} ms`);
    console.log(`peak memory: renderer ${peakMb(browser.process().pid, "renderer").toFixed(0)} MB, ` +
                `GPU process ${peakMb(browser.process().pid, "gpu-process").toFixed(0)} MB`);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
