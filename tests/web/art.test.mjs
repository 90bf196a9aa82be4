// The room's pictures as a player holds them, on a phone upright and on a small one: the cat in
// its three poses, the chest closed, opening and open (with gold, then naming the pot it gave, in
// both languages), a planted room at level 1, a full rack's bubbles and spots for sale, under
// build/web/screenshots/art/<size>/ for people to look at.
import assert from "node:assert/strict";
import {mkdirSync} from "node:fs";
import {join} from "node:path";
import {test} from "node:test";

import {drive, openAt, outDir, screenshot, useBrowser} from "./harness.mjs";

const env = useBrowser();
const shots = join(outDir, "screenshots", "art");

const SIZES = [
  {name: "390x844", width: 390, height: 844, ratio: 3, locale: "en-US", pot: "Ceramic Pot!"},
  {name: "320x568", width: 320, height: 568, ratio: 2, locale: "en-US", pot: "Ceramic Pot!"},
  {name: "390x844-ru", width: 390, height: 844, ratio: 3, locale: "ru-RU",
   pot: "Керамический горшок!"},
];

for (const size of SIZES) {
  test(`the cat, the chest, plants and bubbles at ${size.name}`, async () => {
    const dir = join(shots, size.name);
    mkdirSync(dir, {recursive: true});
    const {context, page, errors} = await openAt(env, size);
    const {run, live, until} = drive(page);
    const ok = async (line) => assert.equal(await run(line), "", line);
    const shot = (what) => screenshot(page, {path: join(dir, `${what}.png`)});
    await ok("debug tutorial-step -1");
    await ok("debug focus Start");
    await ok("debug gold 0");

    // A new room's first plants at level 1, a spot for sale beside them.
    await ok("debug place Plant_0 Level/Racks/0/Zones/0");
    await ok("debug place Plant_4 Level/Racks/0/Zones/2");
    await ok("wait 1");
    await shot("room-level-1");

    // The cat walks in, sits down on its way, stands up and walks on.
    await ok("debug cats 1");
    await until(`${live(".cats.length")} > 0`);
    await ok("debug cats 86400");
    await ok("frames 2");  // its first frame starts its clock
    const pose = async (name, age) => {
      const now = JSON.parse(await run("state")).cats[0].age;
      if (now < age) await ok(`wait ${(age - now).toFixed(2)}`);
      assert.equal(JSON.parse(await run("state")).cats[0].pose, name);
      await shot(`cat-${name}`);
    };
    await pose("sit", 7.6);
    await pose("stand", 9.5);
    await pose("walk", 11.6);  // on again, in the middle of the room
    await ok("wait 8");  // the cat is gone

    // The chest: ready, shown, shaking open, open with what it gave; then the next, a pot.
    await ok("debug likes 1000");
    await ok("press Building/showButton");
    await ok("press Building/tabs/2");
    await ok("press Building/items/0/buyButton");
    await ok("press Building/popupYes");
    await until(live('.sunbeam.phase === "counting"'));
    await ok("ads auto off");
    const chest = async (reward, shots) => {
      await ok("press Sunbeam/adButton");  // a video ends the countdown
      await ok("ads finish");
      await until(live('.sunbeam.phase === "ready"'));
      await ok("press Game/getChestButton");
      await until(live(".windows.SunbeamCatcher"));
      await ok("wait 0.5");
      if (shots) await shot("chest-closed");
      await ok("press SunbeamCatcher/openButton");
      await ok("wait 0.6");
      if (shots) await shot("chest-opening");
      await ok("wait 0.8");
      await until(live(".SunbeamCatcher.rewardHolder.active"));
      assert.equal(JSON.parse(await run("state")).SunbeamCatcher.rewardTitleLabel.text, reward);
      await shot(shots ? "chest-open" : "chest-open-pot");
      await ok("wait 3");
      await until(`!${live(".windows.SunbeamCatcher")}`);
    };
    await chest("+100", true);
    await chest(size.pot, false);

    // The middle shelf built: a row of spots for sale over the plants.
    await ok("debug build Level/Racks/0/Shelves/1");
    await ok("wait 12");
    await shot("spot-for-sale");
    // A full rack: every spot of the first rack planted, every bubble up.
    for (const z of [1, 3, 4, 5]) await ok(`debug place Plant_${z + 1} Level/Racks/0/Zones/${z}`);
    await ok("debug focus Start");
    await ok("wait 16");
    await shot("bubbles-full-rack");
    assert.deepEqual(errors, []);
    await context.close();
  });
}
