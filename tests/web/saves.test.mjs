// The saves in the browser's storage: a storage filled to its quota keeps the room and the gold
// one save and tells the player, and reloads at random instants never lose or mix a save.
import assert from "node:assert/strict";
import {join} from "node:path";
import {test} from "node:test";

import {drive, firstFrame, openRoom, screenshot, state, useBrowser} from "./harness.mjs";

const env = useBrowser();

const ZONES = [0, 1, 2, 3, 4, 5].map((z) => `Level/Racks/0/Zones/${z}`)
                  .concat([0, 1, 2, 3].map((s) => `Level/Stands/${s}/Zone`));
const PIECES = ["Level/Racks/0/Shelves/1", "Level/Racks/0/Shelves/2", "Level/Stands/0",
                "Level/Stands/1", "Level/Stands/2", "Level/Stands/3"];

// Runs the lines in one task of the page, so that no frame (and no save) falls between them.
function runTogether(page, lines) {
  return page.evaluate((ls) => ls.map((l) => Leafnook.run(l)).filter((o) => o !== ""), lines);
}

async function reloaded(page) {
  await page.reload();
  await firstFrame(page);
  return state(page);
}

test("a full browser storage keeps the last whole save and tells the player", async () => {
  const {context, page, errors, shots} = await openRoom(env);
  const {run} = drive(page);
  assert.deepEqual(await runTogether(page, ["debug place Plant_0 Level/Racks/0/Zones/0",
                                            "debug gold 500", "lifecycle pause"]), []);
  // Someone else's data takes all the room that is left.
  const filled = await page.evaluate(() => {
    let bytes = 0;
    for (let size = 1 << 20, i = 0; size >= 1; size >>= 2)
      for (;;) {
        try {
          localStorage.setItem(`other:${i++}`, "x".repeat(size));
          bytes += size;
        } catch {
          break;
        }
      }
    return bytes;
  });
  assert.ok(filled > 0);

  assert.deepEqual(await runTogether(page, ["debug place Plant_1 Level/Racks/0/Zones/2",
                                            "debug gold 777"]), []);
  assert.equal(await run("wait 3"), "");
  let s = await state(page);
  assert.equal(s.hud.saveNotice, true);
  const draw = JSON.parse(await run("draw"));
  assert.ok(draw.texts.some((t) => t.includes("storage is full")), JSON.stringify(draw.texts));
  await screenshot(page, {path: join(shots, "storage-full.png")});

  s = await reloaded(page);
  assert.equal(s.Saves.Gold, 500, "the gold of the last save");
  assert.equal(s.plants.length, 1, "and its room, not the unsaved one");

  await page.evaluate(() => {
    for (const k of Object.keys(localStorage))
      if (k.startsWith("other:")) localStorage.removeItem(k);
  });
  assert.deepEqual(await runTogether(page, ["debug gold 600"]), []);
  assert.equal(await run("wait 3"), "");
  assert.equal((await state(page)).hud.saveNotice, false, "gone once a save succeeds");
  s = await reloaded(page);
  assert.equal(s.Saves.Gold, 600);
  assert.deepEqual(errors, []);
  await context.close();
});

test("fifty reloads at random instants keep one whole save each time", async () => {
  const {context, page, errors} = await openRoom(env);
  assert.deepEqual(await runTogether(page, PIECES.map((p) => `debug build ${p}`)), []);
  let random = 12345;  // a fixed sequence, so that a failure can be replayed
  const next = () => (random = (random * 1103515245 + 12345) % 2147483648) / 2147483648;
  let lastGold = 0;
  for (let i = 1; i <= 50; ++i) {
    // Each change puts the plant count in the gold's last two digits, in the same frame.
    const plants = (await state(page)).plants.length;
    const lines = [];
    if (plants < ZONES.length && next() < 0.5) lines.push(`debug place Plant_${i % 9} ${ZONES[plants]}`);
    lines.push(`debug gold ${i * 100 + plants + lines.length}`);
    assert.deepEqual(await runTogether(page, lines), []);
    await page.waitForTimeout(Math.floor(next() * 1500));
    const s = await reloaded(page);
    assert.equal(s.Saves.Gold % 100, s.plants.length,
                 `reload ${i}: ${s.plants.length} plants with ${s.Saves.Gold} gold`);
    assert.ok(s.Saves.Gold >= lastGold, `reload ${i} went back to an older save`);
    lastGold = s.Saves.Gold;
  }
  assert.deepEqual(errors, []);
  await context.close();
});
