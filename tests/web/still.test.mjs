// Under reduced motion a room where nothing moves is not painted again: the page's frames go on
// (the game's clock, its timers and bubbles run), the canvas keeps its picture, and the first
// touch paints at once. The test page makes each skipped frame anyway and logs an error if it
// would have drawn something else.
import assert from "node:assert/strict";
import {join} from "node:path";
import {test} from "node:test";

import {drive, firstFrame, outDir, paintOnThePage, phone, screenshot, useBrowser} from "./harness.mjs";

const env = useBrowser();

// Frames the page ran, frames it painted and the game's clock, over `ms` of the page's time.
async function over(page, ms) {
  const read = () => page.evaluate(() => ({ticks: window.leafnookFrameTimes.frames,
                                           paints: Leafnook.frames(),
                                           time: JSON.parse(Leafnook.run("state")).time}));
  const a = await read();
  await page.waitForTimeout(ms);
  const b = await read();
  return {ticks: b.ticks - a.ticks, paints: b.paints - a.paints, time: b.time - a.time};
}

// A phone with the page drawn, its errors collected.
async function drawn({reducedMotion = false, onThePage = false} = {}) {
  const {context, page} = await phone(env.browser);
  if (reducedMotion) await page.emulateMedia({reducedMotion: "reduce"});
  if (onThePage) await paintOnThePage(page);
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(env.url);
  await firstFrame(page);
  return {context, page, errors};
}

// A phone under reduced motion, past the guide, once the first likes timer has run out into a
// bubble that then waits without bobbing: nothing on the screen moves.
async function stillRoom({onThePage = false} = {}) {
  const {context, page, errors} = await drawn({reducedMotion: true, onThePage});
  const driver = drive(page);
  assert.equal(await driver.run("debug tutorial-step -1"), "");
  const rewards = driver.live(".rewards");
  await driver.until(`${rewards}.length > 0 && ${rewards}.every((r) => r.kind !== "timer")`,
                     30000);
  await page.waitForTimeout(500);
  return {context, page, errors, ...driver};
}

test("a still room is not painted again until something changes", async () => {
  const {context, page, errors, touch, until, live} = await stillRoom();

  const still = await over(page, 1500);
  assert.ok(still.ticks >= 30, `the page ran only ${still.ticks} frames in 1.5 s`);
  assert.equal(still.paints, 0, `a still room was painted ${still.paints} times`);
  assert.ok(still.time > 1.2, `the game's clock ran ${still.time} s in 1.5 s`);
  const picture = await screenshot(page, {path: join(outDir, "screenshots", "still-room.png")});

  // A touch on the shop button paints the pressed button and then the shop.
  const before = await page.evaluate(() => Leafnook.frames());
  await touch("Plants/showButton");
  await until(live(".windows.Plants"));
  await page.waitForTimeout(300);
  assert.ok(await page.evaluate(() => Leafnook.frames()) > before, "the touch painted nothing");
  assert.notDeepEqual(await screenshot(page), picture, "the shop did not show");
  const shop = await over(page, 1000);
  assert.ok(shop.paints <= 2, `the open shop was painted ${shop.paints} times in a second`);

  await touch("Plants/Hide");
  await until(`!${live(".windows.Plants")}`);
  await page.waitForTimeout(500);
  assert.equal((await over(page, 1000)).paints, 0, "the room did not stand still again");
  assert.deepEqual(await screenshot(page), picture, "the room came back other than it was");

  const log = (await page.evaluate(() => JSON.parse(Leafnook.run("state")).log)) || [];
  assert.deepEqual(log.filter((l) => /record misses/.test(l)), [], "a skipped frame differed");
  assert.deepEqual(errors, []);
  await context.close();
});

// A canvas the browser takes back (short of memory, or long in the background) is given back
// blank: the page paints it again at once, though nothing in the room has changed. The painter
// hears of it from its canvas, wherever it runs; here on the page, where the test can blank it.
test("a canvas given back blank is painted again in a still room", async () => {
  const {context, page, errors} = await stillRoom({onThePage: true});
  assert.equal((await over(page, 1000)).paints, 0, "the room does not stand still");
  const picture = await screenshot(page);
  // What a lost context leaves: a cleared canvas, then the browser's word that it is back.
  await page.evaluate(() => {
    const canvas = document.getElementById("game");
    const ctx = canvas.getContext("2d");
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    canvas.dispatchEvent(new Event("contextrestored"));
  });
  await page.waitForTimeout(300);
  assert.deepEqual(await screenshot(page), picture, "the canvas stayed blank");
  assert.deepEqual(errors, []);
  await context.close();
});

// A frame that changes part of the screen (a bubble bobbing, a plant swaying, a button pressed)
// paints only the tiles where something changed, over what the canvas kept. Each such frame is
// checked here against the same frame painted whole.
test("a frame that changes part of the screen paints only there, as the whole frame would look",
     async () => {
  const {context, page, errors} = await drawn();
  await page.evaluate(() => Leafnook.checkRegions(true));
  const {run, touch, until, live} = drive(page);
  const ok = async (line) => assert.equal(await run(line), "", line);
  await ok("debug tutorial-step -1");
  // The room furnished piece by piece, each plant arriving among the swaying others.
  for (const piece of ["Level/Racks/1", "Level/Racks/0/Shelves/1", "Level/Stands/0"])
    await ok(`debug build ${piece}`);
  const zones = ["Level/Racks/0/Zones/0", "Level/Racks/0/Zones/2", "Level/Racks/1/Zones/0",
                 "Level/Racks/0/Zones/4", "Level/Stands/0/Zone"];
  for (const [k, zone] of zones.entries()) {
    await ok(`debug place Plant_${k * 2} ${zone}`);
    await page.waitForTimeout(150);
  }
  // Bubbles rise and bob; one is collected; a window opens over the room and closes.
  await until(`${live(".rewards")}.filter((r) => r.kind === "gold").length >= 3`, 30000);
  await page.waitForTimeout(500);
  const bubble = JSON.parse(await run("state")).rewards.findIndex((r) => r.kind === "gold");
  await touch(`Game/rewards/${bubble}`);
  await page.waitForTimeout(400);
  await touch("Plants/showButton");
  await until(live(".windows.Plants"));
  await page.waitForTimeout(400);
  await touch("Plants/Hide");
  await until(`!${live(".windows.Plants")}`);
  await page.waitForTimeout(600);

  const seen = await page.evaluate(() => Leafnook.regions());
  assert.equal(seen.mismatched, 0, `frames painted in part differed: ${JSON.stringify(seen)}`);
  assert.ok(seen.partial > seen.whole && seen.partial >= 30, JSON.stringify(seen));
  assert.deepEqual(errors, []);
  await context.close();
});

// A command that is the same as last frame's but drawn under other clips paints other pixels,
// outside the clips' boxes too. Each case draws a red block clipped to a corner, or not, frame
// after frame, and reads the canvas well outside the corner, where the block shows or not (on the
// page's thread, where each list is painted as it is handed over and the canvas can be read).
test("a command that comes out of a clip or goes under one is painted again where it shows",
     async () => {
  const {context, page, errors} = await drawn({onThePage: true});
  const seen = await page.evaluate(() => {
    const rect = (x, y, w, h, rgba) => [4, 14, x, y, w, h, 0, ...rgba, 0, 0, 0, 0, 0];
    const wall = rect(0, 0, 1170, 2532, [0.9, 0.9, 0.9, 1]);
    const block = rect(0, 0, 600, 600, [0.8, 0.1, 0.1, 1]);
    const push = [7, 4, 0, 0, 100, 100], pop = [8, 0];
    const frames = {
      clipped: [...wall, ...push, ...block, ...pop],
      out: [...wall, ...block, ...push, ...pop],
      afterItsEnd: [...wall, ...push, ...pop, ...block],
      endAfterIt: [...wall, ...push, ...pop, ...push, ...block, ...pop],
    };
    const steps = ["clipped", "out", "clipped", "afterItsEnd", "endAfterIt", "out"];
    const canvas = document.getElementById("game");
    const at = () => canvas.getContext("2d").getImageData(400, 400, 1, 1).data[1] < 100;
    const paint = (name) => Leafnook.draw(new Float32Array(frames[name]), []);
    Leafnook.checkRegions(false);
    const shows = [];
    const partial = Leafnook.regions().partial;
    for (const name of steps) {
      paint(name);
      shows.push([name, at()]);
    }
    Leafnook.checkRegions(true);
    const before = Leafnook.regions().mismatched;
    for (const name of steps) paint(name);
    return {shows, partial: Leafnook.regions().partial - partial,
            mismatched: Leafnook.regions().mismatched - before};
  });
  assert.deepEqual(seen.shows, [["clipped", false], ["out", true], ["clipped", false],
                                ["afterItsEnd", true], ["endAfterIt", false], ["out", true]]);
  assert.ok(seen.partial >= 10, JSON.stringify(seen));
  assert.equal(seen.mismatched, 0, JSON.stringify(seen));
  assert.deepEqual(errors, []);
  await context.close();
});
