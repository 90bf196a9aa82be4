// The page players download: it has no automation driver, and still starts, draws and plays.
import assert from "node:assert/strict";
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {test} from "node:test";

import {fetchedTwice, firstFrame, phone, pixelAt, playerSite, servePlayed, tapShopButton,
        useBrowser} from "./harness.mjs";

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

  // The guide's first step opens the plant shop under a touch of the shop button: its sheet
  // covers the floor.
  const floor = () => pixelAt(page, 195, 844 * 0.8);
  const before = await floor();
  await tapShopButton(page);
  for (let waited = 0;; waited += 100) {
    const now = await floor();
    if (now.some((v, i) => Math.abs(v - before[i]) > 30)) break;
    assert.ok(waited < 10000, `the floor still shows ${now} after the touch, as before it`);
    await page.waitForTimeout(100);
  }
  // Its canvas is painted off the page's thread where the browser allows.
  assert.equal(await page.evaluate(() => window.leafnookFrameTimes.painter), "worker");
  assert.deepEqual(errors, []);

  // A new player's first frame waited for the first part of the code only; the rest was asked
  // for once that frame was drawn.
  await page.waitForFunction(() => Leafnook.code().rest === "loaded");
  assert.deepEqual(await page.evaluate(() => Leafnook.code()),
                   {rest: "loaded", how: "after the first frame"});
  const fetched = await page.evaluate(() => performance.getEntriesByType("resource").map(
      (e) => ({name: new URL(e.name).pathname, before: e.startTime < window.leafnookFirstFrameAt})));
  assert.deepEqual(fetched.filter((f) => f.name.startsWith("/assets/")),
                   [{name: "/assets/leafnook.deferred.wasm", before: false}]);
  assert.ok(fetched.some((f) => f.name === "/leafnook.wasm" && f.before));
  await context.close();
});

// Served as ./play serves it: each file the page fetches comes as the build's compressed copy,
// once; the service worker keeps what the page fetched, a visit after it asks the network
// nothing but whether the build changed, and once the worker has the files the game starts with
// no network at all.
test("the player's page comes compressed from ./play's server, once, and then plays offline", async () => {
  const {server, log, url} = await servePlayed(playerSite);
  const context = await env.browser.newContext({
    viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  try {
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    const encodings = {};
    page.on("response", async (r) => {
      const name = new URL(r.url()).pathname.slice(1) || "index.html";
      encodings[name] = (await r.allHeaders())["content-encoding"];
    });
    await page.goto(url);
    await firstFrame(page);
    for (const name of ["index.html", "app.js", "leafnook.js", "leafnook.wasm"])
      assert.match(encodings[name] || "none", /^(br|gzip)$/, `${name} came uncompressed`);
    // The worker comes only after the first frame and the rest of the code.
    await page.waitForFunction(() => window.leafnookOffline === "kept", null, {timeout: 15000});
    assert.equal(await page.evaluate(() => Leafnook.code().rest), "loaded");
    const sw = log.find((e) => e.url === "/sw.js");
    const rest = log.find((e) => e.url.startsWith("/assets/leafnook.deferred.wasm"));
    assert.ok(sw && rest && sw.at >= rest.at, "the service worker was fetched before the rest");
    assert.deepEqual(fetchedTwice(log), [], JSON.stringify(log));

    // A visit after it: only revalidations, no body.
    const first = log.length;
    await page.reload();
    await firstFrame(page);
    await page.waitForTimeout(1000);
    assert.deepEqual(log.slice(first).filter((e) => e.bytes > 0), []);

    await context.setOffline(true);
    await page.reload();
    await firstFrame(page);
    // The rest of the code came from the offline copy too: a game is stored now.
    assert.deepEqual(await page.evaluate(() => Leafnook.code()),
                     {rest: "loaded", how: "before the start"});
    // And it plays: the shop opens under a touch.
    await tapShopButton(page);
    await page.waitForTimeout(500);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    server.close();
  }
});

// A new build reaches a returning player: its sw.js differs (the build stamps it), the browser's
// check of it installs the new worker, which fetches only what changed, and the next visit runs
// the new files.
test("a new build's service worker brings the new files to a returning player", async () => {
  const root = mkdtempSync(join(tmpdir(), "leafnook-site-"));
  cpSync(playerSite, root, {recursive: true});
  const {server, log, url} = await servePlayed(root);
  const context = await env.browser.newContext({
    viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  try {
    const page = await context.newPage();
    await page.goto(url);
    await firstFrame(page);
    await page.waitForFunction(() => window.leafnookOffline === "kept", null, {timeout: 15000});

    // The next build: app.js marks the page, and sw.js names another version (sent as they are:
    // their .gz and .br would be the old files).
    for (const f of ["app.js.gz", "app.js.br", "sw.js.gz", "sw.js.br"]) rmSync(join(root, f));
    writeFileSync(join(root, "app.js"),
                  readFileSync(join(root, "app.js"), "utf8") + "\nwindow.leafnookNext = true;\n");
    writeFileSync(join(root, "sw.js"),
                  readFileSync(join(root, "sw.js"), "utf8").replace(/leafnook-[0-9a-f]+/, "leafnook-next"));
    const before = log.length;
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const changed = new Promise((done) => navigator.serviceWorker.addEventListener("controllerchange", done));
      await registration.update();
      await changed;
    });
    // Of what the first visit fetched, only what changed came again with a body.
    const first = new Set(log.slice(0, before).map((e) => e.url));
    const again = log.slice(before).filter((e) => e.bytes > 0 && first.has(e.url)).map((e) => e.url);
    assert.deepEqual(again.sort(), ["/app.js", "/sw.js"], JSON.stringify(log.slice(before)));

    await page.reload();
    await firstFrame(page);
    assert.equal(await page.evaluate(() => window.leafnookNext), true, "the old app.js ran");
    await context.setOffline(true);
    await page.reload();
    await firstFrame(page);
    assert.equal(await page.evaluate(() => window.leafnookNext), true, "offline, the old app.js ran");
  } finally {
    await context.close();
    server.close();
    rmSync(root, {recursive: true, force: true});
  }
});
