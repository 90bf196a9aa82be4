// The game's code comes in two parts: what a new player's start runs, and the rest, fetched once
// the first frame is drawn. Whenever the rest arrives, the game plays the same.
import assert from "node:assert/strict";
import {readFileSync} from "node:fs";
import {join} from "node:path";
import {test} from "node:test";

import {drive, firstFrame, phone, site, tapShopButton, useBrowser} from "./harness.mjs";

const env = useBrowser();
// Asked for by its build: assets/leafnook.deferred.wasm?build=...
const REST = /\/assets\/leafnook\.deferred\.wasm(\?|$)/;

async function open() {
  const {context, page} = await phone(env.browser);
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  return {context, page, errors};
}

// The fetch after the first frame never answers; only the page's waiting request gets through.
function fetchOfTheRestNeverAnswers(page) {
  return page.route(REST, (route) => {
    if (route.request().resourceType() !== "fetch") route.continue();
  });
}

test("a call into the rest of the code before it has arrived loads it there and then", async () => {
  const {context, page, errors} = await open();
  await fetchOfTheRestNeverAnswers(page);
  await page.goto(env.url);
  await firstFrame(page);
  assert.equal((await page.evaluate(() => Leafnook.code())).rest, "fetching");
  const {run, until, live} = drive(page);
  // The driver, the shop and placing all live in the rest.
  assert.equal(await run("debug tutorial-step 99"), "");
  assert.equal(await run("press Plants/showButton"), "");
  await until(`${live(".windows.Plants")} === true`);
  assert.equal(await run("press Plants/items/0/buyButton"), "");
  assert.equal(await run("tap-world Level/Racks/0/Zones/0"), "");
  await until(`${live(".plants.length")} === 1`);
  assert.deepEqual(await page.evaluate(() => Leafnook.code()), {rest: "loaded", how: "on demand"});
  // The game held its own saves while the rest was coming; now it saves what was done.
  await until(`localStorage.getItem("leafnook:saves") !== null`, 5000);
  assert.deepEqual(errors, []);
  await context.close();
});

// A new player's page whose fetch of the rest is held until `arrive()` (only a waiting request
// gets through at once), and a touch of the shop button made meanwhile.
async function touchedWhileTheRestIsHeld() {
  const {context, page, errors} = await open();
  let arrive;
  const arrived = new Promise((done) => (arrive = done));
  await page.route(REST, async (route) => {
    if (route.request().resourceType() === "fetch") await arrived;
    route.continue();
  });
  await page.goto(env.url);
  await firstFrame(page);
  await tapShopButton(page);
  return {context, page, errors, arrive};
}

test("a touch made while the rest of the code is coming waits for it, the page still moving",
     async () => {
  const {context, page, errors, arrive} = await touchedWhileTheRestIsHeld();
  const ran = await page.evaluate(() => window.leafnookFrameTimes.frames);
  await page.waitForTimeout(600);
  // The game's frames went on; the touch did not have the rest loaded there and then.
  assert.ok(await page.evaluate(() => window.leafnookFrameTimes.frames) > ran + 5);
  assert.equal((await page.evaluate(() => Leafnook.code())).rest, "fetching");
  arrive();
  const {until, live} = drive(page);
  await page.waitForFunction(() => Leafnook.code().rest === "loaded");
  assert.deepEqual(await page.evaluate(() => Leafnook.code()),
                   {rest: "loaded", how: "after the first frame"});
  // The touch that waited opened the shop.
  await until(`${live(".windows.Plants")} === true`);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a touch held while the rest is coming is dropped if the page is hidden meanwhile", async () => {
  const {context, page, errors, arrive} = await touchedWhileTheRestIsHeld();
  // The player looks away and comes back before the rest has come.
  await page.evaluate(() => {
    for (const state of ["hidden", "visible"]) {
      Object.defineProperty(document, "visibilityState", {value: state, configurable: true});
      document.dispatchEvent(new Event("visibilitychange"));
    }
  });
  arrive();
  await page.waitForFunction(() => Leafnook.code().rest === "loaded");
  const {run} = drive(page);
  assert.equal(await run("wait 1"), "");
  assert.equal(JSON.parse(await run("state")).windows.Plants, false, "the old touch did nothing");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a touch waits a few seconds at most for a rest that does not come, then loads it", async () => {
  const {context, page, errors} = await open();
  await fetchOfTheRestNeverAnswers(page);
  await page.goto(env.url);
  await firstFrame(page);
  await tapShopButton(page);
  await page.waitForTimeout(600);
  assert.equal((await page.evaluate(() => Leafnook.code())).rest, "fetching", "the touch waits");
  const {until, live} = drive(page);
  await page.waitForFunction(() => Leafnook.code().rest === "loaded", null, {timeout: 15000});
  assert.deepEqual(await page.evaluate(() => Leafnook.code()), {rest: "loaded", how: "on demand"});
  await until(`${live(".windows.Plants")} === true`);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a returning player's page fetches both parts before it starts", async () => {
  const {context, page, errors} = await open();
  await page.goto(env.url);
  await firstFrame(page);
  const {run} = drive(page);
  assert.equal(await run("debug gold 777"), "");
  assert.equal(await run("lifecycle pause"), "");  // saves
  // The rest, the smaller part, comes before the first part that names the build.
  await page.route(/\/leafnook\.wasm$/, (route) => setTimeout(() => route.continue(), 500));
  await page.reload();
  await firstFrame(page);
  assert.deepEqual(await page.evaluate(() => Leafnook.code()),
                   {rest: "loaded", how: "before the start"});
  assert.equal(JSON.parse(await run("state")).Saves.Gold, 777);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a new player's first seconds need only the first part, in each language and on each screen",
     async () => {
  // The rest never comes: whatever the start or the game's clock (its save's check every second)
  // would call there fails loudly instead of loading it.
  const screens = [
    {locale: "en-US"},
    {locale: "ru-RU"},
    {locale: "en-US", viewport: {width: 844, height: 390}},
    {locale: "ru-RU", viewport: {width: 1280, height: 800}, desktop: true},
  ];
  const seen = await Promise.all(screens.map(async ({locale, viewport, desktop}) => {
    const context = await env.browser.newContext({
      viewport: viewport || {width: 390, height: 844}, deviceScaleFactor: desktop ? 1 : 3,
      isMobile: !desktop, hasTouch: !desktop, locale, serviceWorkers: "block"});
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.route(REST, (route) => route.fulfill({status: 404, body: "not here"}));
    await page.goto(env.url);
    await firstFrame(page);
    const loops = await page.evaluate(() => window.leafnookFrameTimes.frames);
    await page.waitForTimeout(2500);
    const after = await page.evaluate(() => ({code: Leafnook.code().rest,
                                              loops: window.leafnookFrameTimes.frames}));
    // Looking away and leaving need nothing of the rest either: a new player has done nothing
    // there is to save, and the game waits to save until the rest has come.
    await page.evaluate(() => {
      for (const type of ["blur", "focus", "pagehide"]) window.dispatchEvent(new Event(type));
    });
    const saved = await page.evaluate(() => localStorage.getItem("leafnook:saves") !== null);
    await context.close();
    return {locale, viewport, errors, rest: after.code, playing: after.loops > loops + 30,
            saved};
  }));
  for (const s of seen)
    assert.deepEqual(s, {...s, errors: [], rest: "later", playing: true, saved: false},
                     JSON.stringify(s));
});

test("a rest from another build is never linked, and says so", async () => {
  const {context, page, errors} = await open();
  // The build's name ends each part (tools/split.mjs); another build's rest has another.
  const bytes = readFileSync(join(site, "assets", "leafnook.deferred.wasm"));
  const other = Buffer.concat([bytes.subarray(0, bytes.length - 16), Buffer.from("0".repeat(16))]);
  const asked = [], warnings = [];
  page.on("console", (m) => { if (m.type() === "warning") warnings.push(m.text()); });
  await page.route(REST, (route) => {
    asked.push(new URL(route.request().url()).searchParams.get("build"));
    route.fulfill({status: 200, contentType: "application/wasm", body: other});
  });
  await page.goto(env.url);
  await firstFrame(page);
  await page.waitForFunction(() => Leafnook.code().rest === "later");
  // Asked for by this build's name, so that no cache hands over another's.
  assert.equal(asked[0], bytes.subarray(bytes.length - 16).toString());
  await assert.rejects(page.evaluate(() => Leafnook.run("debug gold 5")), /from another build/);
  assert.equal((await page.evaluate(() => Leafnook.code())).rest, "later");
  // The fetch after the first frame was refused too, and told why.
  assert.ok(warnings.some((w) => /from another build/.test(w)), warnings.join("\n"));
  assert.deepEqual(errors, []);
  await context.close();
});
