// The windows as a player on a phone reads them: no dead ends (a full room's shop, a move that
// can be called off, a sale that asks first) and the Russian screens, with screenshots of each
// for people to look at.
import assert from "node:assert/strict";
import {join} from "node:path";
import {test} from "node:test";

import {drive, openRoom, screenshot, state, useBrowser} from "./harness.mjs";

const env = useBrowser();

const zone = (k) => `Level/Racks/0/Zones/${k}`;

// A window slides and fades in; a screenshot waits until it stands still.
const settle = (page) => page.waitForTimeout(700);

// A fern in the first zone, its view open through a real tap on it.
async function openPlant(driver) {
  const {run, touch, until, live} = driver;
  assert.equal(await run(`debug place Plant_0 ${zone(0)}`), "");
  await touch(`${zone(0)}/Plant`);
  await until(live(".windows.PlantView"));
}

test("a full room's shop sells nothing, says what to do, and closes on a tap beside it",
     async () => {
  const {context, page, errors, shots} = await openRoom(env);
  const {run, touch, touchAt, until, live} = drive(page);
  assert.equal(await run(`debug place Plant_0 ${zone(0)}`), "");
  assert.equal(await run(`debug place Plant_1 ${zone(2)}`), "");
  assert.equal(await run("debug gold 500"), "");
  await touch("Plants/showButton");
  await until(live(".windows.Plants"));
  const s = (await state(page)).Plants;
  assert.equal(s.noFreeSpot, true);
  assert.equal(s.noSpotLabel.text, "No free spot — tap a spot for sale in the room");
  assert.equal(s.noSpotLabel.visible, true);
  assert.equal(s.items[0].buyButton.interactable, false, "gold enough, but nowhere to stand");
  await settle(page);
  await screenshot(page, {path: join(shots, "shop-no-spot.png")});
  // The dim over the room, above the sheet.
  await touchAt(540, 150);
  await until(`!${live(".windows.Plants")}`);
  assert.equal((await state(page)).Plants.showButton.visible, true);
  assert.deepEqual(errors, []);
  await context.close();
});

test("move mode tells what to tap and its cancel puts everything back", async () => {
  const {context, page, errors, shots} = await openRoom(env);
  const driver = drive(page);
  const {touch, until, live} = driver;
  await openPlant(driver);
  await touch("PlantView/Move");
  await until(live(".PlantView.PlantMoving"));
  let s = await state(page);
  assert.equal(s.PlantView.CancelMove.visible, true);
  assert.equal(s.PlantView.moveHintLabel.text, "Tap a green spot to move your plant");
  assert.equal(s.Plants.showButton.visible, false, "the shop waits until the move is over");
  await settle(page);
  await screenshot(page, {path: join(shots, "move.png")});
  await touch("PlantView/CancelMove");
  await until(`!${live(".PlantView.PlantMoving")}`);
  s = await state(page);
  assert.equal(s.plants[0].zone, zone(0), "the plant stays where it stood");
  assert.equal(s.PlantView.movePanel.visible, false);
  assert.equal(s.Plants.showButton.visible, true);
  assert.deepEqual(errors, []);
  await context.close();
});

test("selling asks first, sells on the second tap and forgets the question after 3 s",
     async () => {
  const {context, page, errors, shots} = await openRoom(env);
  const driver = drive(page);
  const {run, touch, until, live} = driver;
  await openPlant(driver);
  const gold = (await state(page)).Saves.Gold;
  await touch("PlantView/Sell");
  await until(live(".PlantView.SellPending"));
  let s = await state(page);
  assert.equal(s.PlantView.sellLabel.text, "Tap again to sell for 3");
  assert.equal(s.Saves.Gold, gold, "one tap sells nothing");
  await settle(page);
  await screenshot(page, {path: join(shots, "sell-question.png")});
  assert.equal(await run("wait 3.1"), "");
  s = await state(page);
  assert.equal(s.PlantView.SellPending, false);
  assert.equal(s.PlantView.sellLabel.text, "Sell");
  await touch("PlantView/Sell");
  await until(live(".PlantView.SellPending"));
  await touch("PlantView/Sell");
  await until(`${live(".plants.length")} === 0`);
  assert.equal((await state(page)).Saves.Gold, gold + 3);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a Russian player reads the shop, placement, the plant and its pots in Russian",
     async () => {
  const {context, page, errors, shots} = await openRoom(env, {locale: "ru-RU"});
  const driver = drive(page);
  const {run, touch, until, live} = driver;
  assert.equal((await state(page)).locale, "ru");
  // No English word on the screen: the game's name is the one Latin text it has.
  const english = async () => JSON.parse(await run("draw")).texts.filter(
      (t) => /[A-Za-z]{2,}/.test(t) && t !== "Leafnook");
  const screen = async (name) => {
    assert.deepEqual(await english(), [], name);
    await settle(page);
    await screenshot(page, {path: join(shots, `${name}-ru.png`)});
  };
  assert.equal(await run("debug gold 120"), "");
  await touch("Plants/showButton");
  await until(live(".windows.Plants"));
  await until(`${live(".Plants.items[0].titleLabel.text")} === "Папоротник"`);
  assert.equal((await state(page)).Plants.items[2].unlockLabel.text, "Сначала купите кактус");
  await screen("plant-shop");
  await touch("Plants/items/0/buyButton");
  await until(live(".Plants.PlantQuestionOpen"));
  await screen("placement");
  await touch(zone(0));
  await until(`${live(".plants.length")} === 1`);
  assert.equal(await run("wait 0.6"), "");
  await touch(`${zone(0)}/Plant`);
  await until(live(".windows.PlantView"));
  const view = (await state(page)).PlantView;
  assert.equal(view.nameLabel.text, "Папоротник");
  assert.equal(view.incomeLabel.text, "+1,1/сек", "the Russian decimal comma");
  await screen("plant-view");
  await touch("PlantView/OpenPots");
  await until(live(".windows.Pots"));
  await screen("pots");
  assert.deepEqual(errors, []);
  await context.close();
});
