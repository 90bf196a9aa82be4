// The room in a phone browser: a new game's counters, a plant placed through the page's driver,
// its gold bubble, and a screenshot of the room for people to look at.
import assert from "node:assert/strict";
import {mkdirSync} from "node:fs";
import {join} from "node:path";
import {test} from "node:test";

import {firstFrame, outDir, phone, screenshot, state, useBrowser} from "./harness.mjs";

const env = useBrowser();

test("a new game shows its counters, grows a plant and offers its gold", async () => {
  const {context, page} = await phone(env.browser);
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(env.url);
  await firstFrame(page);
  // This test plays the room without the opening guide.
  assert.equal(await page.evaluate(() => Leafnook.run("debug tutorial-step -1")), "");
  let s = await state(page);
  assert.equal(s.Saves.Gold, 50);
  assert.equal(s.hud.gold, "50");

  const run = (line) => page.evaluate((l) => Leafnook.run(l), line);
  assert.equal(await run("debug place Plant_4 Level/Racks/0/Zones/0"), "");
  assert.equal(await run("debug place Plant_8 Level/Racks/0/Zones/2"), "");
  assert.equal(await run("wait 10.5"), "");
  s = await state(page);
  assert.equal(s.plants.length, 2);
  assert.ok(s.rewards.some((r) => r.kind === "gold"), JSON.stringify(s.rewards));
  const draw = JSON.parse(await run("draw"));
  assert.ok(draw.commands > 50, "the room is drawn");

  mkdirSync(join(outDir, "screenshots"), {recursive: true});
  await screenshot(page, {path: join(outDir, "screenshots", "room.png")});
  assert.deepEqual(errors, []);
  await context.close();
});
