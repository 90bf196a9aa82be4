// Serves the web bundle on a free loopback port and starts Debian's Chromium headless for
// Playwright. Shared by the browser tests and the start-up benchmark.
import {execFileSync} from "node:child_process";
import {mkdirSync} from "node:fs";
import {join, resolve} from "node:path";
import {fileURLToPath} from "node:url";
import {after, before} from "node:test";
import {chromium} from "playwright-core";
import {siteServer} from "../../scripts/serve.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
export const repo = resolve(here, "../..");
// The test page: the player's page plus the automation driver, which the tests play.
export const site = process.env.LEAFNOOK_SITE || join(repo, "build/web/site-test");
// What players download.
export const playerSite = join(repo, "build/web/site");
export const outDir = join(repo, "build/web");

// The bundle served on a free loopback port by ./play's own server: each file as the build's .br
// or .gz, so timings on an emulated link count the bytes a player waits for.
export function serve(root = site) {
  return new Promise((done) => {
    const server = siteServer(root);
    server.listen(0, "127.0.0.1", () => {
      done({server, url: `http://127.0.0.1:${server.address().port}/`});
    });
  });
}

// ./play's own server (scripts/serve.mjs) on a free loopback port, with its network log: each
// answer's address, status, body bytes as sent (compressed) and the wall-clock time it was done.
export async function servePlayed(root = playerSite) {
  const server = siteServer(root), log = [];
  server.prependListener("request", (req, res) => {
    let bytes = 0;
    for (const name of ["write", "end"]) {
      const call = res[name];
      res[name] = function (chunk, ...rest) {
        if (chunk && typeof chunk !== "function") bytes += Buffer.byteLength(chunk);
        return call.call(this, chunk, ...rest);
      };
    }
    res.on("finish", () => log.push({url: req.url, status: res.statusCode, at: Date.now(), bytes}));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {server, log, url: `http://127.0.0.1:${server.address().port}/`};
}

// The addresses of a network log that came with a body more than once.
export function fetchedTwice(log) {
  const seen = new Map();
  for (const e of log) if (e.bytes > 0) seen.set(e.url, (seen.get(e.url) || 0) + 1);
  return [...seen].filter(([, n]) => n > 1).map(([url]) => url);
}

// Chromium from a setting or PATH: users' browsers live in different places.
export function chromiumPath() {
  if (process.env.LEAFNOOK_CHROMIUM) return process.env.LEAFNOOK_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("Chromium was not found on PATH; set LEAFNOOK_CHROMIUM to its full path");
}

// Chromium headless; `executablePath` may name a script that starts it (as the benchmark's
// slowed browser does).
export async function launch(executablePath = chromiumPath()) {
  return chromium.launch({
    executablePath,
    headless: true,
    // Playwright passes --no-sandbox itself; these keep Chromium off the (closed) network.
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
}

// A phone: 390 x 844 CSS pixels at three device pixels each, touch only, in a browser language.
export async function phone(browser, locale = "en-US") {
  const context = await browser.newContext({
    viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    locale, serviceWorkers: "block",
  });
  return {context, page: await context.newPage()};
}

// A page whose browser cannot hand its canvas to a worker: the game paints on the page's thread,
// where a test may also read and write the canvas itself. Call before the page is loaded.
export async function paintOnThePage(page) {
  await page.addInitScript(() => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; });
}

// A screenshot of what the game has drawn so far: the painter's worker may still be painting the
// latest frame when a call into the page returns.
export async function screenshot(page, options) {
  await page.evaluate(() => Leafnook.painted());
  return page.screenshot(options);
}

// The colour shown at a point of the page (CSS pixels), as [r, g, b, a]: read from a screenshot,
// since a canvas handed to the painter's worker cannot be read by the page.
export async function pixelAt(page, x, y) {
  const png = await screenshot(page, {clip: {x, y, width: 1, height: 1}});
  return page.evaluate(async (data) => {
    const shot = await createImageBitmap(await (await fetch(data)).blob());
    const ctx = new OffscreenCanvas(1, 1).getContext("2d");
    ctx.drawImage(shot, 0, 0);
    return Array.from(ctx.getImageData(0, 0, 1, 1).data);
  }, `data:image/png;base64,${png.toString("base64")}`);
}

export async function firstFrame(page) {
  await page.waitForFunction(() => window.Leafnook && Leafnook.frames() > 0, null,
                             {timeout: 30000});
}

// A point of the 1080x1920 reference (top left origin) in the page's CSS pixels.
export async function referencePoint(page, x, y) {
  return page.evaluate(([x, y]) => {
    const c = document.getElementById("game"), [width, height] = Leafnook.size();
    // As Canvas::ScreenScale: the reference fits, but a unit stays 44/130 CSS pixels at least.
    const ratio = width / c.clientWidth;
    const scale = Math.max(Math.min(width / 1080, height / 1920), 44 / 130 * ratio);
    const r = c.getBoundingClientRect();
    return {x: r.left + x * scale * c.clientWidth / width,
            y: r.top + y * scale * c.clientHeight / height};
  }, [x, y]);
}

// A real touch of the shop button (anchored at the bottom, 260 reference pixels left of the
// middle, 250 up, on an upright phone), found without the driver: the player's page has none,
// and on the test page it lives in the part of the code fetched later.
export async function tapShopButton(page) {
  const shop = await page.evaluate(() => {
    const c = document.getElementById("game"), [width, height] = Leafnook.size();
    const scale = Math.min(width / 1080, height / 1920);
    const r = c.getBoundingClientRect();
    return {x: r.left + (width / 2 - 260 * scale) * c.clientWidth / width,
            y: r.top + (height - 250 * scale) * c.clientHeight / height};
  });
  await page.touchscreen.tap(shop.x, shop.y);
}

// A finger put down at a point of the 1080x1920 reference and held there (a real touch, through
// the DevTools protocol); returns what lifts it.
export async function holdFinger(context, page, x, y) {
  const at = await referencePoint(page, x, y);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent",
                 {type: "touchStart", touchPoints: [{x: at.x, y: at.y, id: 1}]});
  return async () => {
    await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
    await cdp.detach();
  };
}

export async function state(page) {
  return JSON.parse(await page.evaluate(() => Leafnook.run("state")));
}

// What a test does on a page as a player and as a tester: `run` a script line, `touch` what the
// game says is at a control or an object (or `touchAt` a reference point) with a real tap, wait
// `until` a condition on the page, and `live(".a.b")` writes that condition on the state.
export function drive(page) {
  const run = (line) => page.evaluate((l) => Leafnook.run(l), line);
  const touchAt = async (x, y) => {
    const p = await referencePoint(page, x, y);
    await page.touchscreen.tap(p.x, p.y);
  };
  const touch = async (path) => {
    const at = JSON.parse(await run(`locate ${path}`));
    await touchAt(at.x, at.y);
  };
  const until = (check, timeout = 15000) => page.waitForFunction(check, null, {timeout});
  const live = (expr) => `JSON.parse(Leafnook.run("state"))${expr}`;
  return {run, touch, touchAt, until, live};
}

// A new game on a screen of `width` x `height` CSS pixels at `ratio` device pixels each (a touch
// screen unless `mobile` is false), drawn, with the page's errors collected.
export async function openAt(env, {width, height, ratio = 2, mobile = true, locale = "en-US"}) {
  const context = await env.browser.newContext({
    viewport: {width, height}, deviceScaleFactor: ratio, isMobile: mobile, hasTouch: mobile,
    locale, serviceWorkers: "block",
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(env.url);
  await firstFrame(page);
  return {context, page, errors};
}

// A new game on a phone, drawn, with the page's errors collected and the screenshots folder made.
// Most tests play the room without the opening guide; `tutorial` keeps it.
export async function openRoom(env, {locale = "en-US", tutorial = false} = {}) {
  const {context, page} = await phone(env.browser, locale);
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(env.url);
  await firstFrame(page);
  if (!tutorial) {
    const out = await page.evaluate(() => Leafnook.run("debug tutorial-step -1"));
    if (out !== "") throw new Error(`ending the guide: ${out}`);
  }
  const shots = join(outDir, "screenshots");
  mkdirSync(shots, {recursive: true});
  return {context, page, errors, shots};
}

// The server and browser of one test file: started before its tests, stopped after them.
export function useBrowser(root = site) {
  const env = {};
  before(async () => {
    Object.assign(env, await serve(root));
    env.browser = await launch();
  });
  after(async () => {
    await env.browser?.close();
    env.server?.close();
  });
  return env;
}
