// The web bundle's weight and how fast the page is: each file raw and gzip, the whole first load,
// the time from navigation to the first drawn frame in headless Chromium (median of five loads),
// and what a frame costs in the room as it opens and with all 16 authored zones planted: the wasm
// frame call (the game and its draw list, and handing the list to the painter) and the canvas
// drawing, per frame, each the median of three loads; and a still room under reduced motion. The
// canvas figure is the painter's drawing calls, in its worker once that has taken over; Chromium
// rasterises them later, off that clock (bench/web_trace.mjs shows where that goes).
// Run after building the web preset:  node bench/web_bench.mjs
import {existsSync, readdirSync, readFileSync, statSync} from "node:fs";
import {join} from "node:path";
import {gzipSync} from "node:zlib";

import {firstFrame, launch, paintOnThePage, phone, playerSite, serve, site} from "../tests/web/harness.mjs";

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
console.log("file (player's page)      raw bytes   gzip bytes  its .gz   its .br");
for (const f of readdirSync(playerSite).sort()) {
  const path = join(playerSite, f);
  if (!statSync(path).isFile() || /\.(gz|br)$/.test(f)) continue;
  const data = readFileSync(path);
  const row = {raw: data.length, gz: gzipSync(data, {level: 9}).length,
               builtGz: size(path + ".gz"), builtBr: size(path + ".br")};
  for (const k in sum) sum[k] += row[k];
  console.log(`${f.padEnd(24)} ${String(row.raw).padStart(11)} ${String(row.gz).padStart(12)}` +
              `${String(row.builtGz).padStart(9)} ${String(row.builtBr).padStart(9)}`);
}
console.log(`${"first load".padEnd(24)} ${String(sum.raw).padStart(11)} ` +
            `${String(sum.gz).padStart(12)}${String(sum.builtGz).padStart(9)} ` +
            `${String(sum.builtBr).padStart(9)}   (${(sum.gz / 1024).toFixed(1)} KB gzip, sent as ` +
            `${(sum.builtGz / 1024).toFixed(1)} KB .gz or ${(sum.builtBr / 1024).toFixed(1)} KB .br; ` +
            `goal under ${GOAL_KB} KB)`);
// Fetched once the first frame is drawn (by a returning player's page, before it starts).
for (const f of readdirSync(join(playerSite, "assets")).sort()) {
  const path = join(playerSite, "assets", f);
  if (/\.(gz|br)$/.test(f)) continue;
  const data = readFileSync(path);
  const gz = gzipSync(data, {level: 9}).length;
  console.log(`${("after: " + f).padEnd(24)} ${String(data.length).padStart(11)} ` +
              `${String(gz).padStart(12)}${String(size(path + ".gz")).padStart(9)} ` +
              `${String(size(path + ".br")).padStart(9)}`);
}

const player = await serve(playerSite);
const {server, url} = await serve();
const browser = await launch();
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

const opening = [], planted = [];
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
// The planted room at a 4x CPU slowdown: the frames the page really shows in 3 s, painted in a
// worker as this Chromium allows, and on the page's thread as where a canvas cannot be handed to
// one. The slowdown is the page thread's; a worker's thread runs at the machine's speed.
const slowRoom = {};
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
let still = null;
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
await browser.close();
server.close();
player.server.close();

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
              `shown, ${wasm.toFixed(2)} ms wasm + ${canvas.toFixed(2)} ms canvas a frame` +
              (where === "worker" ? " (goal: a steady 60)" : ""));
}
