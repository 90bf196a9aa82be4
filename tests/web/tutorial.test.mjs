// A new player follows the guide's hand with real touches in a phone browser through its first
// three stages: the first plant, a shelf, the first upgrade. Screenshots of each stage are kept
// for people to look at.
import assert from "node:assert/strict";
import {mkdirSync} from "node:fs";
import {join} from "node:path";
import {test} from "node:test";

import {drive, firstFrame, openRoom, outDir, phone, screenshot, state, useBrowser} from "./harness.mjs";

const env = useBrowser();

test("a new player follows the hand through the first three stages", async () => {
  const {context, page, errors, shots} = await openRoom(env, {tutorial: true});
  const {run, touch, touchAt, until, live} = drive(page);
  // Follows the hand: touches what its fingertip rests on, once it points at `target`.
  const followHand = async (target) => {
    await until(live(`.tutorial.target === ${JSON.stringify(target)}`));
    await page.waitForTimeout(600);  // the camera settles
    const t = (await state(page)).tutorial;
    assert.ok(t.hand, `a hand at ${target}`);
    // The fingertip rests on an object of the room, or just under a control: touch a little
    // above it then.
    await touchAt(t.hand.x, t.hand.y - (target.startsWith("Level/") ? 0 : 20));
  };

  await until(live('.tutorial.text === "Tap the shop to buy a plant"'));
  await screenshot(page, {path: join(shots, "tutorial-0.png")});
  await touch("Plants/showButton");
  await followHand("Plants/items/0/buyButton");
  await followHand("Level/Racks/0/Zones/0");
  await until(live(".tutorial.stage === 1"));

  await followHand("buildingHandPoint");
  await followHand("Building/items/0/buyButton");
  await screenshot(page, {path: join(shots, "tutorial-1.png")});
  await followHand("Level/Racks/0/Shelves/1");
  await until(live(".tutorial.stage === 2"));

  await followHand("Level/Racks/0/Zones/0/Plant");
  await followHand("upgradePlantHandPoint");
  await until(live(".plants[0].upgradeEnds > 0"));
  await until(live('.tutorial.target === "backPosition"'));
  await screenshot(page, {path: join(shots, "tutorial-2.png")});
  await followHand("backPosition");
  await until(live(".tutorial.stage === 3"));
  const s = await state(page);
  assert.equal(s.Data.Racks[0].Shelves[1].Status, 1);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the guide speaks Russian to a Russian browser", async () => {
  const {context, page} = await phone(env.browser, "ru-RU");
  await page.goto(env.url);
  await firstFrame(page);
  await page.waitForFunction(
      () => JSON.parse(Leafnook.run("state")).tutorial.text === "Купите растение в магазине", null,
      {timeout: 10000});
  await screenshot(page, {path: join(outDir, "screenshots", "tutorial-0-ru.png")});
  await context.close();
});
