// A planted room left alone comes to rest: its plants stop swaying and its bubbles stop bobbing,
// the page runs its frames a tenth of a second apart and paints only those that differ; a finger
// on the screen brings every frame back at once. Counted by the page's own frame counters, with
// the driver's `wait` standing in for half a minute without a touch.
import assert from "node:assert/strict";
import {join} from "node:path";
import {test} from "node:test";

import {drive, firstFrame, holdFinger, outDir, phone, screenshot, useBrowser} from "./harness.mjs";

const env = useBrowser();

// Frames the page ran and frames it painted a second, over `ms` of the page's time.
async function rates(page, ms) {
  const read = () => page.evaluate(() => ({ticks: window.leafnookFrameTimes.frames,
                                           paints: Leafnook.frames()}));
  const a = await read();
  await page.waitForTimeout(ms);
  const b = await read();
  return {ticks: (b.ticks - a.ticks) * 1000 / ms, paints: (b.paints - a.paints) * 1000 / ms};
}

test("a room left alone paints at most ten frames a second, and every frame under a finger",
     async () => {
  const {context, page} = await phone(env.browser);
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(env.url);
  await firstFrame(page);
  const {run, until, live} = drive(page);
  const ok = async (line) => assert.equal(await run(line), "", line);
  await ok("debug tutorial-step -1");
  // No cat walks in: a walking cat is an animation, which keeps the room awake.
  await ok("debug cats 86400");
  for (const piece of ["Level/Stands/0", "Level/Stands/1"]) await ok(`debug build ${piece}`);
  for (const [k, zone] of ["Level/Racks/0/Zones/0", "Level/Stands/0/Zone",
                           "Level/Stands/1/Zone"].entries())
    await ok(`debug place Plant_${k} ${zone}`);
  await until(`${live(".rewards")}.filter((r) => r.kind === "gold").length >= 3`, 30000);

  // Awake, the plants sway: each frame differs and is painted.
  const awake = await rates(page, 1000);
  assert.ok(awake.paints > 20 && awake.paints >= awake.ticks * 0.8, JSON.stringify(awake));

  // Half a minute later, without a touch.
  await ok("wait 30");
  await page.waitForTimeout(300);
  const resting = await rates(page, 2000);
  assert.ok(resting.paints <= 10, `the resting room painted ${resting.paints} frames a second`);
  assert.ok(resting.ticks <= 12 && resting.ticks >= 5, `it ran ${resting.ticks} frames a second`);
  await screenshot(page, {path: join(outDir, "screenshots", "room-at-rest.png")});

  // A finger held on the wall, which opens nothing: every frame again, from the first.
  const lift = await holdFinger(context, page, 540, 560);
  await page.waitForTimeout(300);
  const touched = await rates(page, 1000);
  await lift();
  assert.ok(touched.ticks > 20 && touched.paints >= touched.ticks * 0.8, JSON.stringify(touched));
  assert.deepEqual(errors, []);
  await context.close();
});
