// One game per save: of the tabs that have the game open, one plays it and the others wait
// behind the core's notice ("Leafnook is open in another tab"), saving nothing, so that two never
// save over each other. The tab that plays holds the Web Lock NAME. "Play here" in a waiting tab
// asks the playing one, on the broadcast channel of the same name, to let go: it saves
// (yieldGame, true once saved), stops saving and shows the notice; the waiting tab is granted the
// lock and reloads, to load what was just saved. `known` resolves to whether this tab plays.
// Without Web Locks or BroadcastChannel every tab plays, as before.
export function Tabs(yieldGame) {
  const NAME = "leafnook:game";
  const locks = navigator.locks;
  const channel = locks && self.BroadcastChannel && new BroadcastChannel(NAME);
  let release = null;  // while this tab plays: lets go of the lock
  let asking = 0;      // while this tab asks to play: the timer that asks again
  const held = () => new Promise((letGo) => { release = letGo; });

  // A tab being reloaded lets go of the lock a moment after the new page asks: a second's wait
  // tells it from another tab that plays.
  const known = !channel ? Promise.resolve(true) : new Promise((answer) => {
    const stop = new AbortController();
    setTimeout(() => stop.abort(), 1000);
    locks.request(NAME, {signal: stop.signal}, () => {
      answer(true);
      return held();
    }).catch(() => answer(false));
  });

  if (channel) {
    channel.onmessage = (e) => {
      // Handed over only once saved, or the last moments' progress would be lost (the asking
      // tab asks again).
      if (e.data === "take" && release && yieldGame()) {
        release();
        release = null;
      }
    };
  }

  function playHere() {
    if (!channel || asking) return;
    const ask = () => channel.postMessage("take");
    ask();
    asking = setInterval(ask, 2000);
    locks.request(NAME, () => {
      clearInterval(asking);
      location.reload();
      return held();  // until this page goes; the new one waits for it
    });
  }

  return {known, playHere};
}
