// The web bundle's weight and how soon the page draws: each file raw and gzip, the whole first
// load, and the time from navigation to the first drawn frame in headless Chromium (median of
// five loads). Run after building the web preset:  node bench/web_bench.mjs
import {readdirSync, readFileSync, statSync} from "node:fs";
import {join} from "node:path";
import {gzipSync} from "node:zlib";

import {firstFrame, launch, phone, serve, site} from "../tests/web/harness.mjs";

const GOAL_KB = 150, GOAL_MS = 300;

let raw = 0, gz = 0;
console.log("file                      raw bytes   gzip bytes");
for (const f of readdirSync(site).sort()) {
  const path = join(site, f);
  if (!statSync(path).isFile()) continue;
  const data = readFileSync(path);
  const z = gzipSync(data, {level: 9}).length;
  raw += data.length;
  gz += z;
  console.log(`${f.padEnd(24)} ${String(data.length).padStart(11)} ${String(z).padStart(12)}`);
}
console.log(`${"first load".padEnd(24)} ${String(raw).padStart(11)} ${String(gz).padStart(12)}` +
            `   (${(gz / 1024).toFixed(1)} KB gzip; goal under ${GOAL_KB} KB)`);

const {server, url} = await serve();
const browser = await launch();
const times = [];
for (let i = 0; i < 5; i++) {
  const {context, page} = await phone(browser);
  await page.goto(url);
  await firstFrame(page);
  times.push(await page.evaluate(() => window.leafnookFirstFrameAt));
  await context.close();
}
await browser.close();
server.close();
times.sort((a, b) => a - b);
console.log(`navigation to first frame: median ${times[2].toFixed(0)} ms ` +
            `(runs: ${times.map((t) => t.toFixed(0)).join(", ")}; goal under ${GOAL_MS} ms)`);
