// The page on a desktop and on a phone on its side: the wheel zooms the room and scrolls a list,
// Escape closes what is on top, Tab shows where the focus is; and the Russian screens in
// landscape, photographed for people to look at.
import assert from "node:assert/strict";
import {mkdirSync} from "node:fs";
import {join} from "node:path";
import {test} from "node:test";

import {drive, firstFrame, outDir, referencePoint, screenshot, useBrowser} from "./harness.mjs";

const env = useBrowser();
const shots = join(outDir, "screenshots");

async function open(viewport, extra) {
  const context = await env.browser.newContext({viewport, serviceWorkers: "block", ...extra});
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(env.url);
  await firstFrame(page);
  const d = drive(page);
  assert.equal(await d.run("debug tutorial-step -1"), "");
  mkdirSync(shots, {recursive: true});
  return {context, page, errors, ...d};
}

test("on a desktop the wheel zooms the room and scrolls the shop, Escape closes it", async () => {
  const {context, page, errors, run, live, until} =
      await open({width: 1280, height: 800}, {deviceScaleFactor: 1});
  const state = async () => JSON.parse(await run("state"));
  const fov = (await state()).camera.fieldOfView;
  await page.mouse.move(640, 400);
  await page.mouse.wheel(0, 300);
  await until(`${live(".camera.fieldOfView")} > ${fov + 1}`);
  await page.mouse.wheel(0, -600);
  await until(`${live(".camera.fieldOfView")} < ${fov - 1}`);

  // The shop by a real click, then its list by the wheel.
  const button = JSON.parse(await run("locate Plants/showButton"));
  const at = await referencePoint(page, button.x, button.y);
  await page.mouse.click(at.x, at.y);
  await until(live(".windows.Plants"));
  await run("frames 2");
  const first = JSON.parse(await run("locate Plants/items/0/buyButton"));
  const list = await referencePoint(page, first.x, first.y);
  const zoom = (await state()).camera.fieldOfView;
  await page.mouse.move(list.x - 200, list.y);
  await page.mouse.wheel(0, 400);
  await until(`JSON.parse(Leafnook.run("locate Plants/items/0/buyButton")).y < ${first.y - 50}`);
  assert.equal((await state()).camera.fieldOfView, zoom, "a wheel over the shop does not zoom");

  // Tab shows the focus; Escape closes the shop.
  await page.keyboard.press("Tab");
  await until(live(".focus.ring"));
  await screenshot(page, {path: join(shots, "desktop-shop-focus.png")});
  await page.keyboard.press("Escape");
  await until(`!${live(".windows.Plants")}`);
  assert.equal((await state()).windows.Plants, false);

  // Enter presses the focused control: Tab to the shop button and open the shop again.
  await page.keyboard.press("Tab");
  await until(`${live(".focus.control")} === "Game/Safe/PlantsButton"`);
  await page.keyboard.press("Enter");
  await until(live(".windows.Plants"));
  // Escape cancels a placement too, and a second one closes the shop.
  await page.mouse.wheel(0, -2000);
  await until(`JSON.parse(Leafnook.run("locate Plants/items/0/buyButton")).y > ${first.y - 5}`);
  assert.equal(await run("debug gold 1000"), "");
  assert.equal(await run("press Plants/items/0/buyButton"), "");
  await until(live(".Plants.cancelPlantButton.active"));
  await page.keyboard.press("Escape");
  await until(`!${live(".Plants.cancelPlantButton.active")}`);
  await page.keyboard.press("Escape");
  await until(`!${live(".windows.Plants")}`);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a phone on its side in Russian: the shop, placement, the plant view and the pots", async () => {
  const {context, page, errors, run, live, until} = await open(
      {width: 844, height: 390},
      {deviceScaleFactor: 3, isMobile: true, hasTouch: true, locale: "ru-RU"});
  assert.equal(JSON.parse(await run("state")).locale, "ru");
  const shot = async (name) => {
    await run("frames 2");
    await screenshot(page, {path: join(shots, `landscape-ru-${name}.png`)});
  };
  assert.equal(await run("debug gold 5000"), "");
  assert.equal(await run("debug place Plant_8 Level/Racks/0/Zones/0"), "");
  for (let k = 0; k < 4; k++) assert.equal(await run("debug upgrade Level/Racks/0/Zones/0/Plant"), "");
  assert.equal(await run("press Plants/showButton"), "");
  await until(live(".windows.Plants"));
  await shot("shop");
  assert.equal(await run("press Plants/items/0/buyButton"), "");
  await until(live(".Plants.cancelPlantButton.active"));
  await shot("placement");
  await page.keyboard.press("Escape");
  await page.keyboard.press("Escape");
  await until(`!${live(".windows.Plants")}`);
  assert.equal(await run("wait 1"), "");
  assert.equal(await run("tap-world Level/Racks/0/Zones/0/Plant"), "");
  assert.equal(await run("wait 0.8"), "");
  await until(live(".windows.PlantView"));
  await shot("plant-view");
  assert.equal(await run("press PlantView/OpenPots"), "");
  await until(live(".windows.Pots"));
  await shot("pots");
  assert.deepEqual(errors, []);
  await context.close();
});
