// The canvas is painted in a worker where the browser can hand it one. The first frames are
// painted on the page's own canvas while the worker starts; its canvas, under the page's, takes
// over once it has a frame. A worker that fails leaves the page painting as before.
import assert from "node:assert/strict";
import {test} from "node:test";

import {drive, firstFrame, phone, pixelAt, useBrowser} from "./harness.mjs";

const env = useBrowser();

// `painter`: code to run before the painter's own, in the page and in its worker.
async function open(init, arg, {reducedMotion = false, painter = ""} = {}) {
  const {context, page} = await phone(env.browser);
  if (reducedMotion) await page.emulateMedia({reducedMotion: "reduce"});
  const errors = [], logged = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") logged.push(m.text()); });
  if (init) await page.addInitScript(init, arg);
  if (painter) {
    await page.route("**/painter.js", async (route) => {
      const own = await (await route.fetch()).text();
      await route.fulfill({status: 200, contentType: "text/javascript", body: painter + "\n" + own});
    });
  }
  await page.goto(env.url);
  await firstFrame(page);
  return {context, page, errors, logged};
}

// The canvases in the page, and whether the one named "game" was handed to a worker (a page can
// no longer draw on such a canvas itself).
const canvases = (page) => page.evaluate(() => {
  let handedOver = false;
  try {
    document.getElementById("game").getContext("2d");
  } catch {
    handedOver = true;
  }
  return {count: document.querySelectorAll("canvas").length, handedOver,
          painter: window.leafnookFrameTimes.painter};
});

// The shop opened by a real touch of its button shows its sheet over the floor.
async function shopOpensUnderATouch(page) {
  const {run, touch, until, live} = drive(page);
  assert.equal(await run("debug tutorial-step -1"), "");
  await page.waitForTimeout(300);
  const before = await pixelAt(page, 195, 844 * 0.8);
  await touch("Plants/showButton");
  await until(live(".windows.Plants"));
  await page.waitForTimeout(500);
  const after = await pixelAt(page, 195, 844 * 0.8);
  assert.ok(after.some((v, i) => Math.abs(v - before[i]) > 30),
            `the floor shows ${after} with the shop open, as ${before} before`);
}

// What a picture of the screen shows on a grid of points: white (no page yet), the page's own
// background only (neither canvas showing anything), black (a canvas not painted yet) or the
// game.
const shows = (page, png) => page.evaluate(async (data) => {
  const shot = await createImageBitmap(await (await fetch(data)).blob());
  const ctx = new OffscreenCanvas(shot.width, shot.height).getContext("2d");
  ctx.drawImage(shot, 0, 0);
  let background = 0, black = 0, white = 0, points = 0;
  for (let y = 0.05; y < 1; y += 0.1) {
    for (let x = 0.1; x < 1; x += 0.2, points++) {
      const [r, g, b] = ctx.getImageData(x * shot.width, y * shot.height, 1, 1).data;
      if (Math.abs(r - 0xe9) < 4 && Math.abs(g - 0xef) < 4 && Math.abs(b - 0xe2) < 4) background++;
      if (r + g + b < 30) black++;
      if (r + g + b > 750) white++;
    }
  }
  return background === points ? "background" : white === points ? "white"
       : black > points / 2 ? "black" : "game";
}, `data:image/png;base64,${png}`);

test("the worker's canvas takes over from the page's once it has a frame", async () => {
  // Every picture the browser puts on the screen, from the start on.
  const {context, page} = await phone(env.browser);
  const cdp = await context.newCDPSession(page);
  const pictures = [];
  cdp.on("Page.screencastFrame", (f) => {
    pictures.push(f.data);
    cdp.send("Page.screencastFrameAck", {sessionId: f.sessionId}).catch(() => {});
  });
  await cdp.send("Page.startScreencast", {format: "png", everyNthFrame: 1});
  const errors = [], logged = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") logged.push(m.text()); });
  await page.goto(env.url);
  await firstFrame(page);
  const {until} = drive(page);
  await until(`window.leafnookFrameTimes.painter === "worker" &&
               document.querySelectorAll("canvas").length === 1`);
  await page.waitForTimeout(300);
  await cdp.send("Page.stopScreencast");
  assert.deepEqual(await canvases(page), {count: 1, handedOver: true, painter: "worker"});
  // Once the room has shown, the screen never goes blank while one canvas hands over to the other.
  const seen = [];
  for (const p of pictures) seen.push(await shows(page, p));
  const first = seen.indexOf("game");
  assert.ok(first >= 0, `the room never showed: ${seen}`);
  assert.deepEqual(seen.slice(first).filter((s) => s !== "game"), [], `pictures: ${seen}`);
  await shopOpensUnderATouch(page);
  assert.deepEqual([...errors, ...logged], []);
  await context.close();
});

test("a painter's worker that fails at its start leaves the page painting", async () => {
  // A browser that can start a worker and hand it a canvas, but whose worker cannot run: at once,
  // or only once it has been handed lists.
  for (const worker of ["throw new Error('no painting here');",
                        "setTimeout(function () { throw new Error('no painting here'); }, 300);"]) {
    const {context, page, errors, logged} = await open((source) => {
      const Real = window.Worker;
      window.Worker = function () {
        return new Real(URL.createObjectURL(new Blob([source])));
      };
    }, worker, {reducedMotion: true});
    const {run, until, live} = drive(page);
    await until(`document.querySelectorAll("canvas").length === 1`);
    assert.deepEqual(await canvases(page), {count: 1, handedOver: false, painter: "page"});
    await shopOpensUnderATouch(page);
    // Once the room stands still (the first likes bubble waits without bobbing), the frame
    // last painted in part is painted whole. A counter's new text is that frame, whatever was
    // painted whole before it (the shop's sheet comes whole).
    const rewards = live(".rewards");
    await until(`${rewards}.length > 0 && ${rewards}.every((r) => r.kind !== "timer")`, 30000);
    const settled = await page.evaluate(() => Leafnook.regions().settled);
    assert.equal(await run("debug gold 77"), "");
    await until(`Leafnook.regions().settled > ${settled}`, 5000);
    assert.deepEqual(errors, []);
    assert.equal(logged.length, 1, logged.join("\n"));
    assert.match(logged[0], /the painter's worker failed/);
    await context.close();
  }
});

// On one core a worker would paint between the page's own frames, and the browser then shows
// fewer frames than the page's thread painting them itself (bench/web_bench.mjs).
test("a browser of one core paints on the page's thread", async () => {
  const {context, page, errors} = await open(() => {
    Object.defineProperty(navigator, "hardwareConcurrency", {get: () => 1});
  });
  await page.waitForTimeout(500);
  assert.deepEqual(await canvases(page), {count: 1, handedOver: false, painter: "page"});
  await shopOpensUnderATouch(page);
  assert.deepEqual(errors, []);
  await context.close();
});

// A screen that stops would leave the screenshots waiting for the worker for good.
test("a frame the worker fails to paint does not stop the frames after it", {timeout: 60000},
     async () => {
  // One paint of the worker's, after it has taken over, fails part way.
  const {context, page, logged} = await open(null, null, {painter: `
    if (typeof document === "undefined") {
      const fill = OffscreenCanvasRenderingContext2D.prototype.fill;
      let fills = 0;
      OffscreenCanvasRenderingContext2D.prototype.fill = function (...a) {
        if (++fills === 900) throw new Error("a paint failed");
        return fill.apply(this, a);
      };
    }`});
  const {run, until} = drive(page);
  await until(`window.leafnookFrameTimes.painter === "worker"`);
  assert.equal(await run("debug tutorial-step -1"), "");
  // The room's bubbles paint frames in part, a few fills each, until the failed one has passed.
  for (let waited = 0; !logged.length; waited += 100) {
    assert.ok(waited < 15000, "no paint failed");
    await page.waitForTimeout(100);
  }
  await shopOpensUnderATouch(page);
  assert.equal(await page.evaluate(() => window.leafnookFrameTimes.painter), "worker");
  assert.equal(logged.length, 1, logged.join("\n"));
  assert.match(logged[0], /a paint failed/);
  await context.close();
});

// The painter's code comes once, whether it paints in the worker or, where a canvas cannot be
// handed to one, on the page alone: the worker runs the bytes the page fetched.
test("a new player's page fetches the painter's code once", async () => {
  for (const handOver of [true, false]) {
    const {context, page} = await phone(env.browser);
    if (!handOver)
      await page.addInitScript(() => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; });
    let fetched = 0;
    page.on("request", (r) => { if (new URL(r.url()).pathname === "/painter.js") fetched++; });
    await page.goto(env.url);
    await firstFrame(page);
    const {until} = drive(page);
    const painter = handOver ? "worker" : "page";
    await until(`window.leafnookFrameTimes.painter === "${painter}" &&
                 document.querySelectorAll("canvas").length === 1`);
    assert.deepEqual(await canvases(page), {count: 1, handedOver: handOver, painter});
    assert.equal(fetched, 1);
    await shopOpensUnderATouch(page);
    await context.close();
  }
});

// While the game's code is on its way, the page shows its background and loading text, not the
// black of a canvas not painted yet.
test("the page shows its own background while the game loads", async () => {
  const {context, page} = await phone(env.browser);
  await page.route("**/leafnook.wasm", () => {});  // never answered
  await page.goto(env.url);
  await page.waitForTimeout(500);
  for (const [x, y] of [[10, 10], [195, 600]]) {
    const [r, g, b] = await pixelAt(page, x, y);
    assert.ok(Math.abs(r - 0xe9) < 4 && Math.abs(g - 0xef) < 4 && Math.abs(b - 0xe2) < 4,
              `the loading page shows ${[r, g, b]} at ${x}, ${y}`);
  }
  await context.close();
});
