// The garden carried out of the page and back as a player does it: the settings card's Export
// gives a code and a file, Import checks a pasted code, shows what it holds and asks; the
// backups are listed and one is restored. Screenshots of each, in both languages.
import assert from "node:assert/strict";
import {join} from "node:path";
import {test} from "node:test";

import {drive, openRoom, screenshot, state, useBrowser} from "./harness.mjs";

const env = useBrowser();

for (const [locale, tag] of [["en-US", "en"], ["ru-RU", "ru"]]) {
  test(`export, import and the backups in ${tag}`, async () => {
    const {context, page, errors, shots} = await openRoom(env, {locale});
    const {run, touch: tap, until, live} = drive(page);
    // The card opens and is laid out on the frames after its gear is touched.
    const touch = async (path) => { await tap(path); await page.waitForTimeout(300); };
    assert.equal(await run("debug gold 777"), "");
    assert.equal(await run("lifecycle pause"), "");
    assert.equal(await run("lifecycle resume"), "");
    await touch("Settings/Switch");
    await touch("Settings/exportButton");
    await page.waitForSelector("#transfer[data-view=export]");
    const code = await page.inputValue("#transfer textarea");
    assert.match(code, /^LEAFNOOK1:[A-Za-z0-9+/=]+$/);
    assert.equal((await state(page)).transfer.kind, "export");
    await screenshot(page, {path: join(shots, `transfer-export-${tag}.png`)});
    const download = page.waitForEvent("download");
    await page.click("#transfer-download");
    assert.match((await download).suggestedFilename(), /^leafnook-garden-.*\.txt$/);
    await page.click("#transfer button.quiet");

    // A damaged code is refused with a message, and nothing changes.
    await touch("Settings/importButton");
    await page.waitForSelector("#transfer[data-view=import]");
    await page.fill("#transfer-code", code.slice(0, code.length - 40));
    await page.click("#transfer-check");
    await page.waitForSelector("#transfer .refused");
    assert.equal((await state(page)).transfer.ok, false);

    // The whole code: what it holds, and a question before anything is replaced.
    assert.equal(await run("debug gold 5"), "");
    await page.fill("#transfer-code", code);
    await page.click("#transfer-check");
    await page.waitForSelector("#transfer[data-view=confirm]");
    const asked = (await state(page)).transfer;
    assert.equal(asked.asking, true);
    assert.equal(asked.gold, 777);
    assert.match(await page.textContent("#transfer"), /777/);
    await screenshot(page, {path: join(shots, `transfer-confirm-${tag}.png`)});
    const reloaded = page.waitForEvent("load");
    await page.click("#transfer-yes");
    await reloaded;
    await page.waitForFunction(() => window.Leafnook && Leafnook.frames() > 0);
    await until(live(".Saves.Gold === 777"));
    // The game replaced (gold 5) is among the backups.
    const backups = (await state(page)).backups;
    assert.ok(backups.length >= 1 && backups.length <= 8);
    assert.ok(backups.some((b) => b.gold === 5), JSON.stringify(backups));

    assert.equal(await run("debug tutorial-step -1"), "");
    await touch("Settings/Switch");
    await touch("Settings/importButton");
    await page.waitForSelector("#transfer .backups li");
    await screenshot(page, {path: join(shots, `transfer-backups-${tag}.png`)});
    const slot = backups.find((b) => b.gold === 5).slot;
    await page.click(`#transfer .backups button[data-slot="${slot}"]`);
    await page.waitForSelector("#transfer[data-view=confirm]");
    const back = page.waitForEvent("load");
    await page.click("#transfer-yes");
    await back;
    await page.waitForFunction(() => window.Leafnook && Leafnook.frames() > 0);
    await until(live(".Saves.Gold === 5"));
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test("the browser is asked to keep the storage once, after the first purchase", async () => {
  const {context, page, errors, shots} = await openRoom(env, {locale: "ru-RU"});
  await page.evaluate(() => {
    window.persistAsked = 0;
    navigator.storage.persist = () => { window.persistAsked++; return Promise.resolve(false); };
  });
  const {run, touch, until, live} = drive(page);
  assert.equal((await state(page)).storage.persisted, null);
  assert.equal(await run("debug gold 5000"), "");
  for (let k = 0; k < 2; k++) {
    assert.equal(await run("press Plants/showButton"), "");
    await until(`${live(".windows.Plants")} === true`);
    assert.equal(await run("press Plants/items/0/buyButton"), "");
    assert.equal(await run(`tap-world Level/Racks/0/Zones/${k === 0 ? 0 : 2}`), "");
    await until(`${live(".plants.length")} === ${k + 1}`);
  }
  await until(live(".storage.persisted === false"));
  assert.equal(await page.evaluate(() => window.persistAsked), 1);
  // Refused: the card suggests exporting.
  await touch("Settings/Switch");
  await page.waitForTimeout(300);
  assert.match(JSON.parse(await run("draw")).texts.join(" "), /Браузер может стереть сад/);
  await screenshot(page, {path: join(shots, "transfer-not-kept-ru.png")});
  assert.deepEqual(errors, []);
  await context.close();
});
