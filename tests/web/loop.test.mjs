// The plant loop with real touches in a phone browser: open the shop, buy, place, open the plant,
// upgrade, look at the pots, close, and offer a zone. Screenshots of the shop, the plant view, the
// pots and the zone offer are kept for people to look at.
import assert from "node:assert/strict";
import {mkdirSync} from "node:fs";
import {join} from "node:path";
import {test} from "node:test";

import {drive, firstFrame, openRoom, outDir, phone, screenshot, state, useBrowser} from "./harness.mjs";

const env = useBrowser();

test("a player buys a plant, places it, opens it and upgrades it by touch", async () => {
  const {context, page, errors, shots} = await openRoom(env);

  const {touch, until, live} = drive(page);

  await touch("Plants/showButton");
  await until(live(".windows.Plants"));
  await until(live('.Plants.items[0].titleLabel.text === "Fern"'));
  let s = await state(page);
  assert.equal(s.Plants.items[1].lockedPanel.active, true);
  await screenshot(page, {path: join(shots, "plant-shop.png")});

  await touch("Plants/items/0/buyButton");
  await until(live(".Plants.PlantQuestionOpen"));
  await touch("Level/Racks/0/Zones/0");
  await until(live(".plants.length === 1"));
  s = await state(page);
  assert.equal(s.Saves.Gold, 50 - 3);  // the fern costs 3 gold of the 50 a new game has
  assert.equal(s.windows.Plants, false);

  await touch("Level/Racks/0/Zones/0/Plant");
  await until(live(".windows.PlantView"));
  await page.evaluate(() => Leafnook.run("debug gold 100"));
  // The camera glides to the plant; the view draws again with the new gold on the next upgrade.
  await page.waitForTimeout(700);
  s = await state(page);
  assert.equal(s.PlantView.levelLabel.text, "Lvl.1");
  assert.equal(s.PlantView.upgradePriceLabel.text, "20");

  await touch("PlantView/upgradeButton");
  await until(live(".PlantView.timerPanel.active"));
  s = await state(page);
  assert.equal(s.Saves.Gold, 80);
  assert.equal(s.PlantView.upgradeNowButton.active, true);
  await screenshot(page, {path: join(shots, "plant-view.png")});

  await touch("PlantView/OpenPots");
  await until(live(".windows.Pots"));
  await screenshot(page, {path: join(shots, "pots.png")});
  await touch("Pots/Hide");
  await until(live(".windows.Pots === false"));

  await touch("PlantView/Back");
  await until(live(".windows.PlantView === false"));
  await until(live(".camera.TouchesActive"));
  // The camera is home again: a zone still for sale offers itself.
  await page.waitForTimeout(600);
  await touch("Level/Racks/0/Zones/4");
  await until(live(".windows.BuyZone"));
  s = await state(page);
  assert.equal(s.BuyZone.buyButton.interactable, false, "80 gold is not 500");
  await screenshot(page, {path: join(shots, "buy-zone.png")});
  await touch("BuyZone/Cancel");
  await until(live(".windows.BuyZone === false"));
  assert.deepEqual(errors, []);
  await context.close();
});
