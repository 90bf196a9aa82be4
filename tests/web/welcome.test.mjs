// The card a start after a while away shows, as a player meets it on a phone in both languages,
// and the plant shop's income line; with screenshots of each.
import assert from "node:assert/strict";
import {join} from "node:path";
import {test} from "node:test";

import {drive, firstFrame, openRoom, screenshot, state, useBrowser} from "./harness.mjs";

const env = useBrowser();

// A window slides and fades in; a screenshot waits until it stands still.
const settle = (page) => page.waitForTimeout(700);

// Runs the lines in one task of the page: no frame puts the page's clock back between them.
function runTogether(page, lines) {
  return page.evaluate((ls) => ls.map((l) => Leafnook.run(l)).filter((o) => o !== ""), lines);
}

for (const [locale, name, texts] of [
  ["en-US", "en", ["Welcome back!", "You were away 7 min", "Fern grew to level 2",
                   "Cactus grew to level 2", "Continue"]],
  ["ru-RU", "ru", ["С возвращением!", "Вас не было 7 мин", "Папоротник: теперь уровень 2",
                   "Кактус: теперь уровень 2", "Продолжить"]],
]) {
  test(`a start minutes after the last save says what happened (${name})`, async () => {
    const opened = await openRoom(env, {locale});
    const {context, errors, shots} = opened;
    let {page} = opened;
    // Two upgrades that end five seconds from now, and the game put away seven and a half minutes
    // ago, on the page's clock: nothing changes in the room until the page is gone.
    assert.deepEqual(await runTogether(page, [
      "clock -55", "debug place Plant_0 Level/Racks/0/Zones/0",
      "debug place Plant_1 Level/Racks/0/Zones/2", "debug upgrade Level/Racks/0/Zones/0/Plant",
      "debug upgrade Level/Racks/0/Zones/2/Plant", "clock -400", "lifecycle pause"]), []);
    // The phone's system ends the page (no hiding, no save of its own), and the player comes back.
    const cdp = await context.newCDPSession(page);
    await Promise.race([cdp.send("Page.crash").catch(() => {}),
                        new Promise((done) => setTimeout(done, 2000))]);
    await new Promise((done) => setTimeout(done, 6000));  // the upgrades' end has come
    page = await context.newPage();
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(env.url);
    await firstFrame(page);
    const {touch, until, live, run} = drive(page);
    await until(live(".windows.WelcomeBack"));
    const card = (await state(page)).welcomeBack;
    assert.ok(card.away_s >= 455 && card.away_s < 480, `away ${card.away_s} s`);
    assert.deepEqual(card.upgrades, [{plant: "Fern", level: 2}, {plant: "Cactus", level: 2}]);
    assert.deepEqual(card.tasksReopened, []);
    await settle(page);
    const drawn = JSON.parse(await run("draw")).texts;
    for (const t of texts) assert.ok(drawn.includes(t), `${t} in ${JSON.stringify(drawn)}`);
    await screenshot(page, {path: join(shots, `welcome-back-${name}.png`)});
    await touch("WelcomeBack/continueButton");
    await until(`!${live(".windows.WelcomeBack")}`);
    assert.equal((await state(page)).welcomeBack, null);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test("the shop says what each plant pays at level 1, to a tenth", async () => {
  const {context, page, errors, shots} = await openRoom(env);
  const {touch, until, live, run} = drive(page);
  assert.equal(await run("debug gold 100000"), "");
  // A plant bought opens the next: two cards show their income, and a spot is left for either.
  for (const [k, zone] of [[0, 0]]) {
    await touch("Plants/showButton");
    await until(live(".windows.Plants"));
    await touch(`Plants/items/${k}/buyButton`);
    await until(live(".Plants.PlantQuestionOpen"));
    await touch(`Level/Racks/0/Zones/${zone}`);
    await until(`!${live(".windows.Plants")}`);
  }
  await touch("Plants/showButton");
  await until(live(".windows.Plants"));
  await until(`${live(".Plants.items[0].titleLabel.text")} === "Fern"`);
  const items = (await state(page)).Plants.items;
  assert.deepEqual(items.slice(0, 3).map((i) => [i.incomeLabel.text, i.incomeLabel.visible]),
                   [["+1.1/sec", true], ["+1.2/sec", true], ["+1.3/sec", false]]);
  assert.equal(items[8].incomeLabel.text, "+1.9/sec");
  await settle(page);
  await screenshot(page, {path: join(shots, "shop-income.png")});
  assert.deepEqual(errors, []);
  await context.close();
});
