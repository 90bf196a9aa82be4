// The daily tasks and the visiting cat with real touches in a phone browser: claim a completed
// task and see the likes rise; tap a cat's gift, watch the test video, collect the likes bubble.
// Screenshots of the tasks window and of the cat are kept for people to look at.
import assert from "node:assert/strict";
import {mkdirSync} from "node:fs";
import {join} from "node:path";
import {test} from "node:test";

import {drive, firstFrame, openRoom, outDir, phone, screenshot, state, useBrowser} from "./harness.mjs";

const env = useBrowser();

test("a player claims a task and pets a cat by touch", async () => {
  const {context, page, errors, shots} = await openRoom(env);
  const {run, touch, until, live} = drive(page);

  // Two plants bought through play complete the first task.
  for (const zone of ["Level/Racks/0/Zones/0", "Level/Racks/0/Zones/2"]) {
    await run("debug gold 30");
    await touch("Plants/showButton");
    await until(live(".windows.Plants"));
    await touch("Plants/items/0/buyButton");
    await until(live(".Plants.PlantQuestionOpen"));
    await touch(zone);
    await until(live(".windows.Plants === false"));
  }
  await until(live(".tasks[0].completed"));
  await touch("Tasks/showButton");
  await until(live(".Tasks.items.length === 3"));
  await until(live('.Tasks.items[0].titleLabel.text === "Buy plants"'));
  await screenshot(page, {path: join(shots, "tasks.png")});
  await touch("Tasks/items/0/buyButton");
  await until(live(".tasks[0].closed"));
  await until(live('.hud.likes === "150"'));  // 50 and the task's 100
  await touch("Tasks/Hide");
  await until(live(".windows.Tasks === false"));

  // A cat comes; its gift offers likes for a video.
  await run("debug cats 3");
  await until(live(".cats.length > 0 && JSON.parse(Leafnook.run('state')).cats[0].pose === 'sit'"));
  await run("debug cats 600");
  await screenshot(page, {path: join(shots, "cat.png")});
  await touch("Cats/0/gift");
  await until(live(".windows.CatReward"));
  await touch("CatReward/adButton");
  await until(live(".ads.showing"));
  await until(live(".windows.CatReward === false"), 20000);  // the test video ends by itself
  const s = await state(page);
  assert.equal(s.tasks[2].count, 1);
  const k = s.rewards.findIndex((r) => r.kind === "likes" && r.value === 25);
  assert.ok(k >= 0, JSON.stringify(s.rewards));
  await touch(`Game/rewards/${k}`);
  await until(live(".Saves.Likes === 175"));
  assert.deepEqual(errors, []);
  await context.close();
});
