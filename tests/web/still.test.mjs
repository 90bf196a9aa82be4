// Under reduced motion a room where nothing moves is not painted again: the page's frames go on
// (the game's clock, its timers and bubbles run), the canvas keeps its picture, and the first
// touch paints at once. The test page makes each skipped frame anyway and logs an error if it
// would have drawn something else.
import assert from "node:assert/strict";
import {join} from "node:path";
import {test} from "node:test";

import {drive, firstFrame, outDir, phone, useBrowser} from "./harness.mjs";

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

// A phone under reduced motion, past the guide, once the first likes timer has run out into a
// bubble that then waits without bobbing: nothing on the screen moves.
async function stillRoom() {
  const {context, page} = await phone(env.browser);
  await page.emulateMedia({reducedMotion: "reduce"});
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(env.url);
  await firstFrame(page);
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
  const picture = await page.screenshot({path: join(outDir, "screenshots", "still-room.png")});

  // A touch on the shop button paints the pressed button and then the shop.
  const before = await page.evaluate(() => Leafnook.frames());
  await touch("Plants/showButton");
  await until(live(".windows.Plants"));
  await page.waitForTimeout(300);
  assert.ok(await page.evaluate(() => Leafnook.frames()) > before, "the touch painted nothing");
  assert.notDeepEqual(await page.screenshot(), picture, "the shop did not show");
  const shop = await over(page, 1000);
  assert.ok(shop.paints <= 2, `the open shop was painted ${shop.paints} times in a second`);

  await touch("Plants/Hide");
  await until(`!${live(".windows.Plants")}`);
  await page.waitForTimeout(500);
  assert.equal((await over(page, 1000)).paints, 0, "the room did not stand still again");
  assert.deepEqual(await page.screenshot(), picture, "the room came back other than it was");

  const log = (await page.evaluate(() => JSON.parse(Leafnook.run("state")).log)) || [];
  assert.deepEqual(log.filter((l) => /record misses/.test(l)), [], "a skipped frame differed");
  assert.deepEqual(errors, []);
  await context.close();
});

// A canvas the browser takes back (short of memory, or long in the background) is given back
// blank: the page paints it again at once, though nothing in the room has changed.
test("a canvas given back blank is painted again in a still room", async () => {
  const {context, page, errors} = await stillRoom();
  assert.equal((await over(page, 1000)).paints, 0, "the room does not stand still");
  const picture = await page.screenshot();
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
  assert.deepEqual(await page.screenshot(), picture, "the canvas stayed blank");
  assert.deepEqual(errors, []);
  await context.close();
});
