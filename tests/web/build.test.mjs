// The building shop with real touches in a phone browser: open it, buy the middle shelf, tap the
// glowing shelf, see it built; buy the sunbeam catcher, keep it, and claim its first chest.
// Screenshots of the shop, build mode and the chest are kept for people to look at.
import assert from "node:assert/strict";
import {mkdirSync} from "node:fs";
import {join} from "node:path";
import {test} from "node:test";

import {drive, firstFrame, openRoom, outDir, phone, screenshot, state, useBrowser} from "./harness.mjs";

const env = useBrowser();

test("a player buys a shelf and the sunbeam catcher by touch and opens its chest", async () => {
  const {context, page, errors, shots} = await openRoom(env);
  const {run, touch, until, live} = drive(page);

  assert.equal(await run("debug likes 400"), "");
  await touch("Building/showButton");
  await until(live('.Building.mode === "list"'));
  await until(live('.Building.items[0].titleLabel.text === "Shelf"'));
  let s = await state(page);
  assert.equal(s.Building.items[0].buyButton.interactable, true);
  await screenshot(page, {path: join(shots, "build-shop.png")});

  await touch("Building/items/0/buyButton");
  await until(live('.Building.mode === "build"'));
  await page.waitForTimeout(700);  // the camera glides to the rack
  await screenshot(page, {path: join(shots, "build-mode.png")});
  await touch("Level/Racks/0/Shelves/1");
  await until(live('.Building.mode === "closed"'));
  s = await state(page);
  assert.equal(s.Saves.Likes, 400 - 30);  // the shelf costs 30 likes
  assert.equal(s.Data.Racks[0].Shelves[1].Status, 1);

  await page.waitForTimeout(700);  // the camera goes home
  await run("debug likes 600");  // the sunbeam catcher's price
  await touch("Building/showButton");
  await until(live('.Building.mode === "list"'));
  await touch("Building/tabs/2");
  await until(live('.Building.category === "Decoration"'));
  await touch("Building/items/0/buyButton");
  await until(live('.Building.mode === "question"'));
  await touch("Building/popupYes");
  await until(live('.sunbeam.phase === "counting"'));
  assert.equal((await state(page)).Saves.Likes, 0);

  // A video ends the countdown; the chest button then hovers over the catcher.
  await run("ads auto off");
  await page.waitForTimeout(700);
  await touch("Sunbeam/adButton");
  await until(live(".ads.showing"));
  await run("ads finish");
  await until(live('.sunbeam.phase === "ready"'));
  await touch("Game/getChestButton");
  await until(live(".windows.SunbeamCatcher"));
  await touch("SunbeamCatcher/openButton");
  await until(live(".SunbeamCatcher.rewardHolder.active"));
  s = await state(page);
  assert.equal(s.SunbeamCatcher.rewardTitleLabel.text, "+100");
  assert.equal(s.Saves.Gold, 150);
  await screenshot(page, {path: join(shots, "chest.png")});
  assert.deepEqual(errors, []);
  await context.close();
});

test("the building shop and the chest read in Russian", async () => {
  const {context, page} = await phone(env.browser, "ru-RU");
  await page.goto(env.url);
  await firstFrame(page);
  // This test plays the room without the opening guide.
  assert.equal(await page.evaluate(() => Leafnook.run("debug tutorial-step -1")), "");
  const {run, live} = drive(page);
  await run("debug likes 400");
  await run("press Building/showButton");
  await page.waitForFunction(live('.Building.items[0].titleLabel.text === "Полка"'), null,
                             {timeout: 10000});
  const s = await state(page);
  assert.equal(s.Building.tabs.length, 3);
  assert.equal(s.Building.items[0].descLabel.text, "Новая полка стеллажа");
  await screenshot(page, {path: join(outDir, "screenshots", "build-shop-ru.png")});
  await context.close();
});
