// The sound switch with real touches in a phone browser: off mutes the page's sources, on
// unmutes them. A screenshot of the open panel is kept for people to look at.
import assert from "node:assert/strict";
import {join} from "node:path";
import {test} from "node:test";

import {drive, firstFrame, openRoom, outDir, phone, screenshot, state, useBrowser} from "./harness.mjs";

const env = useBrowser();

test("a player switches the sound off and on by touch", async () => {
  const {context, page, errors, shots} = await openRoom(env);
  const {touch, until, live} = drive(page);
  await touch("Settings/Switch");
  await until(live(".audio.sources > 0"));
  await touch("Settings/SwitchSound");
  await until(live(".audio.muted"));
  assert.equal((await state(page)).Saves.Sounds, false);
  await screenshot(page, {path: join(shots, "settings.png")});
  await touch("Settings/SwitchSound");
  await until(live(".audio.muted === false"));
  assert.deepEqual(errors, []);
  await context.close();
});

test("a player chooses Russian in the settings, keeps it after a reload, and Escape closes them",
     async () => {
  const {context, page, errors, shots} = await openRoom(env);
  const {touch, until, live} = drive(page);
  await touch("Settings/Switch");
  await page.waitForTimeout(300);  // the card comes up under the gear
  await touch("Settings/language/ru");
  await until(live('.locale === "ru"'));
  await page.waitForTimeout(300);
  await screenshot(page, {path: join(shots, "settings-ru.png")});
  await page.setViewportSize({width: 320, height: 568});
  await page.waitForTimeout(500);
  await screenshot(page, {path: join(shots, "settings-320x568-ru.png")});
  await page.keyboard.press("Escape");
  await until(live(".tutorial !== undefined"));
  await page.reload();
  await firstFrame(page);
  await until(live('.locale === "ru"'));
  assert.deepEqual(errors, []);
  await context.close();
});

test("a tester opens the debug panel with ?debug=1 and adds 1000 gold by touch", async () => {
  const {context, page} = await phone(env.browser);
  await page.goto(`${env.url}?debug=1`);
  await firstFrame(page);
  const {touch, until, live} = drive(page);
  await page.evaluate(() => Leafnook.run("debug tutorial-step -1"));
  await page.waitForTimeout(300);
  await screenshot(page, {path: join(outDir, "screenshots", "debug.png")});
  await touch("Debug/Add1000Gold");
  await until(live(".Saves.Gold === 1050"));
  await until(live('.hud.gold === "1.05K"'));
  await touch("Debug/Hide");
  await context.close();
});

for (const [locale, title, bought] of [["en-US", "Statistics", "Plants bought"],
                                       ["ru-RU", "Статистика", "Куплено растений"]]) {
  test(`a player opens the statistics from the settings by touch (${locale})`, async () => {
    const {context, page, errors, shots} = await openRoom(env, {locale});
    const {run, touch, until} = drive(page);
    for (const line of ["press Plants/showButton", "press Plants/items/0/buyButton",
                        "tap-world Level/Racks/0/Zones/0"])
      assert.equal(await run(line), "", line);
    const drawn = async () => JSON.parse(await run("draw")).texts;
    await touch("Settings/Switch");
    await page.waitForTimeout(200);
    await touch("Settings/ShowStats");
    await until(`JSON.parse(Leafnook.run("draw")).texts.includes(${JSON.stringify(bought)})`);
    const texts = await drawn();
    assert.ok(texts.includes(title));
    assert.equal(texts[texts.indexOf(bought) + 1], "1", "the plant just bought is counted");
    assert.equal((await state(page)).stats.plantsBought, 1);
    await page.waitForTimeout(200);
    await screenshot(page, {path: join(shots, `stats-${locale.slice(0, 2)}.png`)});
    await touch("Settings/CloseStats");
    await until(`!JSON.parse(Leafnook.run("draw")).texts.includes(${JSON.stringify(bought)})`);
    assert.deepEqual(errors, []);
    await context.close();
  });
}
