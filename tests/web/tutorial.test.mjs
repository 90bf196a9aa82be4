// A new player follows the guide's hand with real touches in a phone browser through its first
// three stages: the first plant, a shelf, the first upgrade. Screenshots of each stage are kept
// for people to look at.
import assert from "node:assert/strict";
import {mkdirSync} from "node:fs";
import {join} from "node:path";
import {test} from "node:test";

import {drive, firstFrame, openRoom, outDir, phone, screenshot, state, useBrowser} from "./harness.mjs";

const env = useBrowser();

test("a new player follows the hand through the first three stages", async () => {
  const {context, page, errors, shots} = await openRoom(env, {tutorial: true});
  const {run, touch, touchAt, until, live} = drive(page);
  // Follows the hand: touches what its fingertip rests on, once it points at `target`.
  const followHand = async (target) => {
    await until(live(`.tutorial.target === ${JSON.stringify(target)}`));
    await page.waitForTimeout(600);  // the camera settles
    const t = (await state(page)).tutorial;
    assert.ok(t.hand, `a hand at ${target}`);
    // The fingertip rests on an object of the room, or just under a control: touch a little
    // above it then.
    await touchAt(t.hand.x, t.hand.y - (target.startsWith("Level/") ? 0 : 20));
  };

  await until(live('.tutorial.text === "Tap the shop to buy a plant"'));
  await screenshot(page, {path: join(shots, "tutorial-0.png")});
  await touch("Plants/showButton");
  await followHand("Plants/items/0/buyButton");
  await followHand("Level/Racks/0/Zones/0");
  await until(live(".tutorial.stage === 1"));

  await followHand("buildingHandPoint");
  await followHand("Building/items/0/buyButton");
  await screenshot(page, {path: join(shots, "tutorial-1.png")});
  await followHand("Level/Racks/0/Shelves/1");
  await until(live(".tutorial.stage === 2"));

  await followHand("Level/Racks/0/Zones/0/Plant");
  await followHand("upgradePlantHandPoint");
  await until(live(".plants[0].upgradeEnds > 0"));
  await until(live('.tutorial.target === "backPosition"'));
  await screenshot(page, {path: join(shots, "tutorial-2.png")});
  await followHand("backPosition");
  await until(live(".tutorial.stage === 3"));
  const s = await state(page);
  assert.equal(s.Data.Racks[0].Shelves[1].Status, 1);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the guide speaks Russian to a Russian browser", async () => {
  const {context, page} = await phone(env.browser, "ru-RU");
  await page.goto(env.url);
  await firstFrame(page);
  await page.waitForFunction(
      () => JSON.parse(Leafnook.run("state")).tutorial.text === "Купите растение в магазине", null,
      {timeout: 10000});
  await screenshot(page, {path: join(outDir, "screenshots", "tutorial-0-ru.png")});
  await context.close();
});

// The guide's every stage as players see it, in both languages, upright on a large and a small
// phone and on a phone on its side, and the shop opened once it is over: the banner says one
// thing, what to do now. The steps are the driver's, for speed; the screenshots are for people.
test("every stage of the guide reads at every shape in both languages", async () => {
  const shapes = [
    {name: "390x844", width: 390, height: 844, scale: 3},
    {name: "320x568", width: 320, height: 568, scale: 2},
    {name: "844x390", width: 844, height: 390, scale: 3},
  ];
  const shots = join(outDir, "screenshots", "guide");
  mkdirSync(shots, {recursive: true});
  for (const locale of ["en-US", "ru-RU"]) {
    for (const shape of shapes) {
      const context = await env.browser.newContext({
        viewport: {width: shape.width, height: shape.height}, deviceScaleFactor: shape.scale,
        isMobile: true, hasTouch: true, locale, serviceWorkers: "block",
      });
      const page = await context.newPage();
      const errors = [];
      page.on("pageerror", (e) => errors.push(String(e)));
      await page.goto(env.url);
      await firstFrame(page);
      const {run} = drive(page);
      const lang = locale.slice(0, 2);
      const shot = async (stage, prompt) => {
        await run("wait 0.6");
        const t = (await state(page)).tutorial;
        assert.equal(t.prompt, prompt, `${shape.name} ${lang} ${stage}`);
        assert.ok(t.text, `${shape.name} ${lang} ${stage}: the banner says what to do`);
        await screenshot(page, {path: join(shots, `${stage}-${shape.name}-${lang}.png`)});
      };
      const act = async (lines) => {
        for (const line of lines.split("\n")) {
          const out = await run(line);
          assert.ok(!out.startsWith("error"), `${line}: ${out}`);
        }
      };
      await run("wait 0.5");
      await shot("0-shop-button", "tutorial_0");
      await act("press Plants/showButton");
      await shot("0-buy", "tutorial_buy_plant");
      await act("press Plants/items/0/buyButton");
      await shot("0-place", "place_hint");
      await act("tap-world Level/Racks/0/Zones/0\nwait 0.5");
      await shot("1-build-button", "tutorial_1");
      await act("press Building/showButton\nwait 0.3\npress Building/items/0/buyButton");
      await shot("1-build", "building_hint");
      await act("tap-world Level/Racks/0/Shelves/1\nwait 0.5");
      await shot("2-plant", "tutorial_2");
      await act("tap-world Level/Racks/0/Zones/0/Plant\nwait 0.3");
      await shot("2-upgrade", "tutorial_upgrade");
      await act("press PlantView/upgradeButton\nwait 2.2");
      await shot("2-close", "tutorial_close");
      await act("press PlantView/Back\nwait 11");
      await shot("3-gold", "tutorial_3");
      await act("debug build Level/Racks/0/Shelves/2\ndebug tutorial-step 4\nwait 16");
      await shot("4-likes", "tutorial_5");
      await act("debug build Level/Racks/1\ndebug tutorial-step 5\nwait 0.5");
      await shot("5-shelves", "tutorial_7");
      await act("debug build Level/Racks/1/Shelves/1\ndebug build Level/Racks/1/Shelves/2\n" +
                "wait 0.5");
      await shot("5-end", "tutorial_8");
      await act("wait 7");
      assert.equal((await state(page)).tutorial.text, null, "the last word fades");
      await act("press Plants/showButton");
      await run("wait 0.6");
      await screenshot(page, {path: join(shots, `shop-after-${shape.name}-${lang}.png`)});
      assert.deepEqual(errors, []);
      await context.close();
    }
  }
});
