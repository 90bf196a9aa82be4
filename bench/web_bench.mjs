// The web bundle's weight and how fast the page is: each file raw and gzip, the whole first load,
// the time from navigation to the first drawn frame in headless Chromium (median of five loads),
// and what a frame costs in the room as it opens and with all 16 authored zones planted: the wasm
// frame call (the game and its draw list, and handing the list to the painter) and the canvas
// drawing, per frame, each the median of three loads; and a still room under reduced motion. The
// canvas figure is the painter's drawing calls, in its worker once that has taken over; Chromium
// rasterises them later, off that clock (bench/web_trace.mjs shows where that goes). Then a first
// visit's network through ./play's server (bytes before the first frame and in 10 s, anything
// fetched twice, what a second visit fetches), and the planted room left alone for 30 s and
// under a finger: its threads' CPU, the frames painted and presented, with either painter, at
// 1x and with the whole browser on one core at a quarter of its time (bench/web_frames.mjs).
// Run after building the web preset:  node bench/web_bench.mjs [start] [frames] [visit] [rest]
import {existsSync, readdirSync, readFileSync, statSync} from "node:fs";
import {join} from "node:path";
import {gzipSync} from "node:zlib";

import {fetchedTwice, firstFrame, holdFinger, launch, paintOnThePage, phone, playerSite, serve,
        servePlayed} from "../tests/web/harness.mjs";
import {cpuShare, slowedBrowser, traced} from "./web_frames.mjs";

// Parts to run (all when none is named): start (the first frame), frames (what a frame costs),
// visit (a first visit's network), rest (the room left alone and under a finger).
const parts = new Set(process.argv.slice(2));
const want = (part) => parts.size === 0 || parts.has(part);

const GOAL_KB = 150, GOAL_MS = 300;
// A frame at 60 Hz, wasm and canvas together.
const FRAME_BUDGET_MS = 16.7;
// Frames summed into one figure, after the page has had a second to settle (compiled code tiered
// up, the opening layout done).
const MEASURED_FRAMES = 180;
// Both racks' six zones and the four stands' zones.
const ZONES = [
  ...[0, 1].flatMap((r) => [0, 1, 2, 3, 4, 5].map((z) => `Level/Racks/${r}/Zones/${z}`)),
  ...[0, 1, 2, 3].map((s) => `Level/Stands/${s}/Zone`),
];

// The weight and first frame are the player's page's; the frame costs are measured on the test
// page (the same game plus the driver, which plants the room).
// Each file is counted gzipped here (zlib's best, comparable from build to build) and as the
// build's own .gz (zopfli) and .br beside it, which the servers send instead.
const sum = {raw: 0, gz: 0, builtGz: 0, builtBr: 0};
const size = (path) => (existsSync(path) ? statSync(path).size : 0);
// What the page fetches before its first frame; the service worker, the manifest and the icon
// come after it, with the rest of the code (the network log of a first visit below shows when
// each came).
const AFTER_FIRST_FRAME = new Set(["sw.js", "manifest.webmanifest", "icon.svg"]);
function fileRow(path, name) {
  const data = readFileSync(path);
  const row = {raw: data.length, gz: gzipSync(data, {level: 9}).length,
               builtGz: size(path + ".gz"), builtBr: size(path + ".br")};
  console.log(`${name.padEnd(24)} ${String(row.raw).padStart(11)} ${String(row.gz).padStart(12)}` +
              `${String(row.builtGz).padStart(9)} ${String(row.builtBr).padStart(9)}`);
  return row;
}
const siteFiles = readdirSync(playerSite).filter(
    (f) => statSync(join(playerSite, f)).isFile() && !/\.(gz|br)$/.test(f)).sort();
console.log("file (player's page)      raw bytes   gzip bytes  its .gz   its .br");
for (const f of siteFiles.filter((f) => !AFTER_FIRST_FRAME.has(f))) {
  const row = fileRow(join(playerSite, f), f);
  for (const k in sum) sum[k] += row[k];
}
console.log(`${"first load".padEnd(24)} ${String(sum.raw).padStart(11)} ` +
            `${String(sum.gz).padStart(12)}${String(sum.builtGz).padStart(9)} ` +
            `${String(sum.builtBr).padStart(9)}   (${(sum.gz / 1024).toFixed(1)} KB gzip, sent as ` +
            `${(sum.builtGz / 1024).toFixed(1)} KB .gz or ${(sum.builtBr / 1024).toFixed(1)} KB .br; ` +
            `goal under ${GOAL_KB} KB)`);
// Fetched once the first frame is drawn (the rest: by a returning player's page, before it
// starts).
for (const f of readdirSync(join(playerSite, "assets")).filter((f) => !/\.(gz|br)$/.test(f)).sort())
  fileRow(join(playerSite, "assets", f), "after: " + f);
for (const f of siteFiles.filter((f) => AFTER_FIRST_FRAME.has(f)))
  fileRow(join(playerSite, f), "after: " + f);

const player = await serve(playerSite);
const {server, url} = await serve();
const browser = await launch();
if (want("start")) {
  const times = [];
  for (let i = 0; i < 5; i++) {
    const {context, page} = await phone(browser);
    await page.goto(player.url);
    await firstFrame(page);
    times.push(await page.evaluate(() => window.leafnookFirstFrameAt));
    await context.close();
  }
  times.sort((a, b) => a - b);
  console.log(`navigation to first frame: median ${times[2].toFixed(0)} ms ` +
              `(runs: ${times.map((t) => t.toFixed(0)).join(", ")}; goal under ${GOAL_MS} ms)`);

  // A phone on a mobile link: Chromium's own emulation of the network and of a CPU four times
  // slower, set through the DevTools protocol.
  const FOUR_G = {latency: 150, downloadThroughput: (9e6 / 8), uploadThroughput: (1.5e6 / 8)};
  const GOAL_4G_MS = 1000;
  async function slowPhone() {
    const {context, page} = await phone(browser);
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", {offline: false, ...FOUR_G});
    await cdp.send("Emulation.setCPUThrottlingRate", {rate: 4});
    return {context, page};
  }
  const slow = [];
  for (let i = 0; i < 3; i++) {
    const {context, page} = await slowPhone();
    await page.goto(player.url);
    await firstFrame(page);
    slow.push(await page.evaluate(() => window.leafnookFirstFrameAt));
    await context.close();
  }
  slow.sort((a, b) => a - b);
  console.log(`first frame on 4G (9 Mbit/s down, 1.5 up, 150 ms round trip) at 4x slowdown: ` +
              `median ${slow[1].toFixed(0)} ms (runs: ${slow.map((t) => t.toFixed(0)).join(", ")}; ` +
              `goal under ${GOAL_4G_MS} ms)`);
}

// The test page makes each frame it does not paint anyway, to check it; players' pages do not.
const asPlayers = (page) => page.evaluate(() => Module._leaf_check_frames?.(0));

// The page's own frames over the next MEASURED_FRAMES: ms a frame in wasm and on the canvas.
async function frameCost(page) {
  const before = await page.evaluate(() => ({...window.leafnookFrameTimes}));
  await page.waitForFunction((n) => window.leafnookFrameTimes.frames >= n,
                             before.frames + MEASURED_FRAMES, {timeout: 120000, polling: 250});
  const after = await page.evaluate(() => ({...window.leafnookFrameTimes}));
  const frames = after.frames - before.frames;
  return {wasm: (after.wasmMs - before.wasmMs) / frames,
          canvas: (after.canvasMs - before.canvasMs) / frames};
}

// The planted room as it plays after the guide, every piece built first: a zone stands in the
// room only on a built shelf or stand.
async function plant(page) {
  await page.evaluate(() => Leafnook.run("debug tutorial-step -1"));
  for (const piece of ["Level/Racks/1", "Level/Racks/0/Shelves/1", "Level/Racks/1/Shelves/1",
                       "Level/Racks/0/Shelves/2", "Level/Racks/1/Shelves/2",
                       ...[0, 1, 2, 3].map((s) => `Level/Stands/${s}`)]) {
    const out = await page.evaluate((l) => Leafnook.run(l), `debug build ${piece}`);
    if (out !== "") throw new Error(`building ${piece}: ${out}`);
  }
  for (const [k, zone] of ZONES.entries()) {
    const out = await page.evaluate((l) => Leafnook.run(l), `debug place Plant_${k % 9} ${zone}`);
    if (out !== "") throw new Error(`placing a plant in ${zone}: ${out}`);
  }
  // Every plant's gold bubble comes up within seconds, on the page's real clock; after that the
  // room stands still.
  await page.waitForFunction(
      (n) => JSON.parse(Leafnook.run("state")).rewards.filter((r) => r.kind === "gold").length >= n,
      ZONES.length, {timeout: 60000, polling: 500});
}

let opening, planted, slowRoom, still;
if (want("frames")) {
  opening = [], planted = [];
  for (let i = 0; i < 3; i++) {
    const {context, page} = await phone(browser);
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(url);
    await firstFrame(page);
    await asPlayers(page);
    await page.waitForTimeout(1000);
    opening.push(await frameCost(page));

    await plant(page);
    await page.waitForTimeout(1000);
    planted.push(await frameCost(page));
    if (errors.length) throw new Error(`the page failed: ${errors.join("; ")}`);
    await context.close();
  }

  // The planted room at a 4x CPU slowdown: the frames the page really shows in 3 s, painted in a
  // worker as this Chromium allows, and on the page's thread as where a canvas cannot be handed to
  // one. The slowdown is the page thread's; a worker's thread runs at the machine's speed.
  slowRoom = {};
  for (const where of ["worker", "page"]) {
    const {context, page} = await phone(browser);
    if (where === "page") await paintOnThePage(page);
    await page.goto(url);
    await firstFrame(page);
    await asPlayers(page);
    await plant(page);
    const cdp = await context.newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", {rate: 4});
    await page.waitForTimeout(1000);
    const before = await page.evaluate(() => Leafnook.frames());
    await page.waitForTimeout(3000);
    const fps = ((await page.evaluate(() => Leafnook.frames())) - before) / 3;
    const painter = await page.evaluate(() => window.leafnookFrameTimes.painter);
    if (painter !== where) throw new Error(`painted by the ${painter}'s painter, not the ${where}'s`);
    slowRoom[where] = {fps, ...(await frameCost(page))};
    await context.close();
  }
  // The room as it opens under reduced motion once its first likes timer has run out: nothing
  // moves, and the page paints nothing (the wasm figure is the game's frame and the check that
  // the screen would not change).
  {
    const {context, page} = await phone(browser);
    await page.emulateMedia({reducedMotion: "reduce"});
    await page.goto(url);
    await firstFrame(page);
    await asPlayers(page);
    await page.evaluate(() => Leafnook.run("debug tutorial-step -1"));
    await page.waitForFunction(() => {
      const r = JSON.parse(Leafnook.run("state")).rewards;
      return r.length > 0 && r.every((x) => x.kind !== "timer");
    }, null, {timeout: 60000, polling: 250});
    await page.waitForTimeout(1000);
    const painted = await page.evaluate(() => Leafnook.frames());
    still = await frameCost(page);
    still.paints = (await page.evaluate(() => Leafnook.frames())) - painted;
    await context.close();
  }
}

// A player's first visit, as ./play serves it (scripts/serve.mjs: the build's .br, revalidated
// by its ETag), from the server's own log: every answer and its body's bytes. The page is given
// 10 s, the service worker included; then a second visit in the same browser.
const BEFORE_FIRST_KB = 150, FIRST_SECONDS_KB = 200;
let visit;
if (want("visit")) {
  const played = await servePlayed(playerSite);
  const context = await browser.newContext({
    viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  const start = Date.now();
  await page.goto(played.url);
  await firstFrame(page);
  const firstAt = await page.evaluate(() => performance.timeOrigin + window.leafnookFirstFrameAt);
  await page.waitForTimeout(Math.max(0, start + 10000 - Date.now()));
  const first = played.log.slice();
  await page.reload();
  await firstFrame(page);
  await page.waitForTimeout(3000);
  const again = played.log.slice(first.length);
  await context.close();
  played.server.close();
  const bytes = (log) => log.reduce((n, e) => n + e.bytes, 0);
  visit = {
    beforeFirst: bytes(first.filter((e) => e.at <= firstAt)),
    firstSeconds: bytes(first.filter((e) => e.at <= start + 10000)),
    twice: fetchedTwice(first),
    files: first.map((e) => `${e.url} ${e.status} ${e.bytes}`),
    again: again.map((e) => `${e.url} ${e.status}${e.bytes ? ` ${e.bytes} bytes` : ""}`),
  };
}

// The planted room left alone for 30 s (no touch, no cat walking in, the bubbles up), then under
// a finger held on the wall: the CPU the page's thread, the painter's worker, the page's
// compositor and the display compositor take, the frames the page paints and those the browser
// presents, a second. Painted in a worker and on the page's thread, in this browser and in one
// slowed whole.
const REST_CPU_GOAL = 0.03, REST_PAINTS_GOAL = 10;
async function restFigures(inBrowser, where) {
  const {context, page} = await phone(inBrowser);
  if (where === "page") await paintOnThePage(page);
  // The page paints on its own thread where it sees one core; told of more, it takes a worker.
  else await page.addInitScript(() => Object.defineProperty(navigator, "hardwareConcurrency", {get: () => 4}));
  await page.goto(url);
  await firstFrame(page);
  await asPlayers(page);
  await page.evaluate(() => Leafnook.run("debug cats 86400"));
  await plant(page);
  const painter = await page.evaluate(() => window.leafnookFrameTimes.painter);
  await page.waitForTimeout(30000);
  const restTrace = await traced(context, page, 3000);
  const rest = await cpuShare(page, restTrace.threads, 5000);
  // A finger held on the wall, which opens nothing.
  const lift = await holdFinger(context, page, 540, 560);
  await page.waitForTimeout(300);
  const touchTrace = await traced(context, page, 2000);
  const touch = await cpuShare(page, touchTrace.threads, 3000);
  await lift();
  await context.close();
  return {painter, rest: {...rest, presented: restTrace.presented},
          touch: {...touch, presented: touchTrace.presented}};
}
// The painter the page chooses by itself in a browser.
async function picked(inBrowser) {
  const {context, page} = await phone(inBrowser);
  await page.goto(url);
  await firstFrame(page);
  await page.waitForTimeout(2000);
  const painter = await page.evaluate(() => window.leafnookFrameTimes.painter);
  await context.close();
  return painter;
}
const restRuns = [], picks = {};
if (want("rest")) {
  for (const where of ["worker", "page"])
    restRuns.push({speed: "1x", where, ...(await restFigures(browser, where))});
  picks["1x"] = await picked(browser);
  {
    const slowed = await slowedBrowser(0.25);
    try {
      for (const where of ["worker", "page"])
        restRuns.push({speed: slowed.how, where, ...(await restFigures(slowed.browser, where))});
      picks[slowed.how] = await picked(slowed.browser);
    } finally {
      await slowed.close();
    }
  }
}

await browser.close();
server.close();
player.server.close();

if (want("frames")) {
  const median = (runs, key) => runs.map((r) => r[key]).sort((a, b) => a - b)[1];
  console.log(`ms a frame, median of 3 loads of ${MEASURED_FRAMES} frames ` +
              `(a 60 Hz frame has ${FRAME_BUDGET_MS} ms for both and the browser's own work)`);
  console.log(`${"".padEnd(20)} ${"wasm".padStart(7)} ${"canvas".padStart(7)}   runs (wasm+canvas)`);
  for (const [name, runs] of [["room as it opens", opening], ["16 zones planted", planted]]) {
    const spread = runs.map((r) => `${r.wasm.toFixed(2)}+${r.canvas.toFixed(2)}`).join(", ");
    console.log(`${name.padEnd(20)} ${median(runs, "wasm").toFixed(2).padStart(7)} ` +
                `${median(runs, "canvas").toFixed(2).padStart(7)}   ${spread}`);
  }
  console.log(`still room, reduced motion: ${still.wasm.toFixed(2)} ms wasm + ` +
              `${still.canvas.toFixed(2)} ms canvas a frame, ${still.paints} of ` +
              `${MEASURED_FRAMES} frames painted`);
  for (const [where, how] of [["worker", "painted in a worker"],
                              ["page", "painted on the page's thread"]]) {
    const {fps, wasm, canvas} = slowRoom[where];
    console.log(`16 zones planted at 4x CPU slowdown, ${how}: ${fps.toFixed(1)} frames a second ` +
                `painted, ${wasm.toFixed(2)} ms wasm + ${canvas.toFixed(2)} ms canvas a frame` +
                (where === "worker" ? " (goal: a steady 60)" : ""));
  }
}
if (visit) {
  const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
  console.log(`first visit through ./play's server (brotli as sent): ${kb(visit.beforeFirst)} before ` +
              `the first frame (goal under ${BEFORE_FIRST_KB} KB), ${kb(visit.firstSeconds)} in the first ` +
              `10 s (goal under ${FIRST_SECONDS_KB} KB); fetched twice with a body: ` +
              `${visit.twice.length ? visit.twice.join(", ") : "none"}`);
  console.log(`  fetched: ${visit.files.join("; ")}`);
  console.log(`second visit fetched: ${visit.again.length ? visit.again.join("; ") : "nothing"}`);
}
const pct = (x) => (x === null || x === undefined ? "   -  " : `${(x * 100).toFixed(1).padStart(5)}%`);
if (restRuns.length) {
  console.log(`16 zones planted, after 30 s without a touch ("rest") and under a finger ("touch"): ` +
              `share of a core of each thread, frames painted and frames presented a second ` +
              `(goal at rest: page+worker under ${REST_CPU_GOAL * 100} %, at most ${REST_PAINTS_GOAL} painted)`);
  console.log(`${"browser".padEnd(36)} ${"painter".padEnd(7)} ${"".padEnd(5)} ${"page".padStart(6)} ` +
              `${"worker".padStart(6)} ${"both".padStart(6)} ${"compos".padStart(6)} ${"display".padStart(7)}` +
              `  painted  presented`);
  for (const r of restRuns) {
    for (const phase of ["rest", "touch"]) {
      const {share, painted, presented} = r[phase];
      console.log(`${r.speed.padEnd(36)} ${r.painter.padEnd(7)} ${phase.padEnd(5)} ${pct(share.page)} ` +
                  `${pct(share.worker)} ${pct(share["page+worker"])} ${pct(share.compositor)} ` +
                  `${pct(share.display).padStart(7)}  ${painted.toFixed(1).padStart(7)}  ` +
                  `${presented.toFixed(1).padStart(9)}`);
    }
  }
  for (const [speed, painter] of Object.entries(picks))
    console.log(`the page's own choice of painter at ${speed}: the ${painter}'s`);
}
