// The sample room in a phone browser: a real touch on its button, a reload that keeps what the
// preference store was given, and a screenshot for people to look at.
import assert from "node:assert/strict";
import {mkdirSync} from "node:fs";
import {join} from "node:path";
import {test} from "node:test";

import {firstFrame, outDir, phone, referencePoint, screenshot, state, useBrowser} from "./harness.mjs";

const env = useBrowser();

// The counter's text comes with the string table, which loads beside the first frames.
const labelLoaded = (page) =>
  page.waitForFunction(() => JSON.parse(Leafnook.run("state")).sample.label !== "");

test("a touch on the sample button counts, and the count survives a reload", async () => {
  const {context, page} = await phone(env.browser);
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(env.url + "?scene=sample");
  await firstFrame(page);

  let s = await state(page);
  assert.equal(s.sample.taps, 0);
  assert.equal(s.locale, "en");

  // Where the button is depends on the phone's shape: the page says.
  const button = await referencePoint(page, ...s.sample.button);
  await page.touchscreen.tap(button.x, button.y);
  await page.waitForFunction(() => JSON.parse(Leafnook.run("state")).sample.taps === 1);
  await labelLoaded(page);
  s = await state(page);
  assert.equal(s.sample.label, "Taps: 1");

  // The label is really on the canvas, not only in the state: the frame's texts say so.
  const draw = JSON.parse(await page.evaluate(() => Leafnook.run("draw")));
  assert.ok(draw.texts.includes("Taps: 1"), JSON.stringify(draw.texts));

  mkdirSync(join(outDir, "screenshots"), {recursive: true});
  await screenshot(page, {path: join(outDir, "screenshots", "sample.png")});

  // A tap beside the button does nothing to the count.
  const beside = await referencePoint(page, 100, s.sample.button[1]);
  await page.touchscreen.tap(beside.x, beside.y);
  await page.waitForTimeout(200);
  assert.equal((await state(page)).sample.taps, 1);

  await page.reload();
  await firstFrame(page);
  await labelLoaded(page);
  s = await state(page);
  assert.equal(s.sample.taps, 1, "the preference written before the reload is read back");
  assert.equal(s.sample.label, "Taps: 1");
  assert.deepEqual(errors, []);
  await context.close();
});

test("the page starts in Russian for a Russian browser and pages are not scrolled by touch",
     async () => {
  const context = await env.browser.newContext({
    viewport: {width: 390, height: 844}, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    locale: "ru-RU", serviceWorkers: "block",
  });
  const page = await context.newPage();
  await page.goto(env.url + "?scene=sample");
  await firstFrame(page);
  const s = await state(page);
  assert.equal(s.locale, "ru");
  await page.waitForFunction(() => JSON.parse(Leafnook.run("state")).sample.label === "Нажатий: 0");
  const touchAction = await page.evaluate(
      () => getComputedStyle(document.getElementById("game")).touchAction);
  assert.equal(touchAction, "none");
  await context.close();
});
