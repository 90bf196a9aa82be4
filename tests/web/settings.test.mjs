// The sound switch with real touches in a phone browser: off mutes the page's sources, on
// unmutes them. A screenshot of the open panel is kept for people to look at.
import assert from "node:assert/strict";
import {join} from "node:path";
import {test} from "node:test";

import {drive, openRoom, state, useBrowser} from "./harness.mjs";

const env = useBrowser();

test("a player switches the sound off and on by touch", async () => {
  const {context, page, errors, shots} = await openRoom(env);
  const {touch, until, live} = drive(page);
  await touch("Settings/Switch");
  await until(live(".audio.sources > 0"));
  await touch("Settings/SwitchSound");
  await until(live(".audio.muted"));
  assert.equal((await state(page)).Saves.Sounds, false);
  await page.screenshot({path: join(shots, "settings.png")});
  await touch("Settings/SwitchSound");
  await until(live(".audio.muted === false"));
  assert.deepEqual(errors, []);
  await context.close();
});
