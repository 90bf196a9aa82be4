// Where a frame's time goes in the page: the fully planted room at a CPU slowdown (4x unless
// given), traced through the DevTools protocol for 3 s; prints the frames painted and presented a
// second, the page's own wasm and canvas calls a frame, and the busiest threads and trace events.
// Headless Chromium without a GPU rasterises the canvas in software on the thread that paints it,
// when it commits the frame: the painter's worker ("DedicatedWorker thread",
// OffscreenCanvasRenderingContext2D::FinalizeFrame), or the page's main thread
// (LayerTreeHost::DoUpdateLayers) where the page paints; a phone's GPU does that work elsewhere.
// The slowdown is the main thread's only.
// Run after building the web preset:  node bench/web_trace.mjs [RATE] [trace.json]
import {writeFileSync} from "node:fs";

import {firstFrame, launch, phone, serve} from "../tests/web/harness.mjs";

const rate = Number(process.argv[2] || 4);
const ZONES = [
  ...[0, 1].flatMap((r) => [0, 1, 2, 3, 4, 5].map((z) => `Level/Racks/${r}/Zones/${z}`)),
  ...[0, 1, 2, 3].map((s) => `Level/Stands/${s}/Zone`),
];
const PIECES = ["Level/Racks/1", "Level/Racks/0/Shelves/1", "Level/Racks/1/Shelves/1",
                "Level/Racks/0/Shelves/2", "Level/Racks/1/Shelves/2",
                ...[0, 1, 2, 3].map((s) => `Level/Stands/${s}`)];

const {server, url} = await serve();
const browser = await launch();
const {page, context} = await phone(browser);
await page.goto(url);
await firstFrame(page);
await page.evaluate(() => Module._leaf_check_frames?.(0));  // as players' pages run
const run = async (line) => {
  const out = await page.evaluate((l) => Leafnook.run(l), line);
  if (out !== "") throw new Error(`${line}: ${out}`);
};
await run("debug tutorial-step -1");
for (const piece of PIECES) await run(`debug build ${piece}`);
for (const [k, zone] of ZONES.entries()) await run(`debug place Plant_${k % 9} ${zone}`);
await page.waitForFunction(
    (n) => JSON.parse(Leafnook.run("state")).rewards.filter((r) => r.kind === "gold").length >= n,
    ZONES.length, {timeout: 60000, polling: 500});

const cdp = await context.newCDPSession(page);
await cdp.send("Emulation.setCPUThrottlingRate", {rate});
await page.waitForTimeout(1000);
const events = [];
cdp.on("Tracing.dataCollected", (d) => events.push(...d.value));
const complete = new Promise((done) => cdp.once("Tracing.tracingComplete", done));
await cdp.send("Tracing.start", {
  transferMode: "ReportEvents",
  traceConfig: {includedCategories: ["toplevel", "devtools.timeline", "blink", "cc", "viz",
                                     "disabled-by-default-skia", "v8"]},
});
const read = () => page.evaluate(() => ({paints: Leafnook.frames(), ...window.leafnookFrameTimes}));
const a = await read();
await page.waitForTimeout(3000);
const b = await read();
await cdp.send("Tracing.end");
await complete;
await browser.close();
server.close();
if (process.argv[3]) writeFileSync(process.argv[3], JSON.stringify({traceEvents: events}));

const frames = b.frames - a.frames, paints = b.paints - a.paints;
// Presented: the display compositor drew and swapped the screen.
const presented = events.filter((e) => e.name === "Graphics.Pipeline" && e.ph === "X" &&
    e.args?.chrome_graphics_pipeline?.step === "STEP_DRAW_AND_SWAP").length;
console.log(`at ${rate}x: ${(paints / 3).toFixed(1)} frames painted and ${(presented / 3).toFixed(1)} ` +
            `presented a second; the page's calls ` +
            `${((b.wasmMs - a.wasmMs) / frames).toFixed(2)} ms wasm + ` +
            `${((b.canvasMs - a.canvasMs) / frames).toFixed(2)} ms canvas a frame`);
const names = new Map();
for (const e of events)
  if (e.ph === "M" && e.name === "thread_name") names.set(`${e.pid}:${e.tid}`, e.args.name);
const thread = (e) => names.get(`${e.pid}:${e.tid}`) || `${e.pid}:${e.tid}`;
const busy = new Map(), byEvent = new Map();
for (const e of events) {
  if (e.ph !== "X" || !e.dur) continue;
  if (e.name === "ThreadControllerImpl::RunTask")
    busy.set(thread(e), (busy.get(thread(e)) || 0) + e.dur);
  const key = `${thread(e)}: ${e.name}`;
  byEvent.set(key, (byEvent.get(key) || 0) + e.dur);
}
const ms = (us) => `${(us / 1000 / paints).toFixed(1).padStart(6)} ms`;
console.log("each thread's tasks, per painted frame:");
for (const [k, v] of [...busy].sort((x, y) => y[1] - x[1]).slice(0, 5))
  console.log(`${ms(v)}  ${k}`);
console.log("the longest trace events (nested ones counted in each), per painted frame:");
for (const [k, v] of [...byEvent].sort((x, y) => y[1] - x[1]).slice(0, 16))
  console.log(`${ms(v)}  ${k.slice(0, 110)}`);
