// One game per save in the browser: a second tab of the game waits behind a notice and saves
// nothing; its "Play here" takes the game over, the tab that played saving first, and neither
// tab's progress is lost.
import assert from "node:assert/strict";
import {join} from "node:path";
import {test} from "node:test";

import {drive, firstFrame, openRoom, screenshot, state, useBrowser} from "./harness.mjs";

const env = useBrowser();

// The state once the page answers: a page being reloaded has no game for a moment.
async function settled(page, check) {
  for (let i = 0; i < 300; ++i) {
    try {
      const s = await state(page);
      if (check(s)) return s;
    } catch {}
    await page.waitForTimeout(50);
  }
  throw new Error("the page never got there");
}

const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem("leafnook:prefs.json")));

test("a second tab waits, and Play here takes the game over with both tabs' progress", async () => {
  const {context, page: first, errors, shots} = await openRoom(env);
  const a = drive(first);
  assert.equal(await a.run("debug gold 321"), "");
  await first.waitForTimeout(2500);  // saved by itself

  const second = await context.newPage();
  second.on("pageerror", (e) => errors.push(String(e)));
  await second.goto(env.url);
  await firstFrame(second);
  const b = drive(second);
  let s = await settled(second, (s) => s.hud.elsewhere);
  assert.equal(s.Saves.Gold, 321, "it shows the room as saved");
  assert.equal((await state(first)).hud.elsewhere, false, "the first tab plays on");
  const texts = JSON.parse(await b.run("draw")).texts;
  assert.ok(texts.includes("Leafnook is open in another tab"), JSON.stringify(texts));
  assert.ok(texts.includes("Play here"));
  await screenshot(second, {path: join(shots, "tab-elsewhere.png")});

  // Progress in the first tab after the second opened, not saved yet when the second asks.
  assert.deepEqual(await first.evaluate(() => ["debug place Plant_0 Level/Racks/0/Zones/0",
                                               "debug gold 654"].map((l) => Leafnook.run(l))),
                   ["", ""]);
  await b.touch("TabNotice/PlayHere");
  s = await settled(second, (s) => !s.hud.elsewhere);
  assert.equal(s.Saves.Gold, 654, "the first tab saved before it let go");
  assert.equal(s.plants.length, 1);
  s = await settled(first, (s) => s.hud.elsewhere);
  assert.equal(s.Saves.Gold, 654);

  // The first tab now saves nothing; the second does.
  assert.equal(await a.run("debug gold 999"), "");
  assert.equal(await b.run("debug gold 700"), "");
  await second.waitForTimeout(2500);
  assert.equal((await stored(second)).Gold, 700);
  assert.equal(await a.run("lifecycle pause"), "");
  assert.equal((await stored(second)).Gold, 700, "a tab that gave the game up writes nothing");

  // The same notice in Russian, on the tab that gave the game up.
  assert.equal(await a.run("locale ru"), "");
  await first.waitForTimeout(300);
  const ru = JSON.parse(await a.run("draw")).texts;
  assert.ok(ru.includes("Leafnook открыт в другой вкладке"), JSON.stringify(ru));
  assert.ok(ru.includes("Играть здесь"));
  await screenshot(first, {path: join(shots, "tab-elsewhere-ru.png")});

  // And back: the first tab takes the game again, with the second's progress.
  await a.touch("TabNotice/PlayHere");
  s = await settled(first, (s) => !s.hud.elsewhere);
  assert.equal(s.Saves.Gold, 700);
  await settled(second, (s) => s.hud.elsewhere);
  assert.deepEqual(errors, []);
  await context.close();
});
