// The page players download: it has no automation driver, and still starts, draws and plays.
import assert from "node:assert/strict";
import {test} from "node:test";

import {firstFrame, phone, playerSite, useBrowser} from "./harness.mjs";

const env = useBrowser(playerSite);

test("the player's page starts, takes a touch and carries no driver", async () => {
  const {context, page} = await phone(env.browser);
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(env.url);
  await firstFrame(page);
  assert.equal(await page.evaluate(() => Leafnook.run("state")),
               "error: this page has no automation driver");
  assert.equal(await page.evaluate(() => typeof Module._leaf_run), "undefined");

  // The guide's first step opens the plant shop under a touch of the shop button (anchored at
  // the bottom, 260 reference pixels left of the middle, 250 up): its sheet covers the floor.
  const floor = () => page.evaluate(() => {
    const c = document.getElementById("game");
    return Array.from(c.getContext("2d").getImageData(c.width / 2, c.height * 0.8, 1, 1).data);
  });
  const before = await floor();
  const shop = await page.evaluate(() => {
    const c = document.getElementById("game");
    const scale = Math.min(c.width / 1080, c.height / 1920);
    const r = c.getBoundingClientRect();
    return {x: r.left + (c.width / 2 - 260 * scale) * c.clientWidth / c.width,
            y: r.top + (c.height - 250 * scale) * c.clientHeight / c.height};
  });
  await page.touchscreen.tap(shop.x, shop.y);
  await page.waitForFunction((b) => {
    const c = document.getElementById("game");
    const now = c.getContext("2d").getImageData(c.width / 2, c.height * 0.8, 1, 1).data;
    return now.some((v, i) => Math.abs(v - b[i]) > 30);
  }, before, {timeout: 10000});
  assert.deepEqual(errors, []);
  await context.close();
});
