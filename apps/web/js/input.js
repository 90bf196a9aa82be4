// The player's input: touches, clicks and wheel turns on the canvases, and the keyboard.
//
// Input that comes while the rest of the game's code is on its way waits for it, in order, rather
// than loading it there and then with the page stopped (on a slow link, for seconds): the room
// goes on moving and the touch takes effect once the rest is in. A drag's moves wait as its
// latest one. Input waits no longer than HOLD_MS; then the fetch is stopped and the rest is loaded
// as any call into it loads it (two downloads would share the slow link). Input held when the page
// is hidden or left is dropped: a touch should not land minutes later.
import {loadRestNow, restComing, restFetching, stopRestFetch} from "./code.js";
import {KeyCode, PointerPhase} from "./constants.js";
import {paintingApi} from "./painting.js";
import {unlockAudio} from "./services.js";

const HOLD_MS = 4000;
let heldInput = [], holdTimer = 0;
let wake = () => {};

// `then` runs at each input the player gives: a room at rest wakes for it.
export function onInput(then) { wake = then; }

// The browser's key names of the keys the game answers.
const keys = {Escape: KeyCode.Escape, Enter: KeyCode.Return, " ": KeyCode.Space, Tab: KeyCode.Tab};

function holdingInput() {
  return restFetching() || (restComing() && paintingApi.frames() === 0);
}

// Passes the input on now, or once the rest has come; `pointer` names a move's pointer.
function input(call, pointer) {
  wake();
  if (!heldInput.length && !holdingInput()) return call();
  const last = heldInput[heldInput.length - 1];
  if (pointer !== undefined && last && last.pointer === pointer) last.call = call;
  else heldInput.push({call, pointer});
  if (!holdTimer) {
    holdTimer = setTimeout(() => {
      holdTimer = 0;
      stopRestFetch();
      try { loadRestNow(); } catch (e) { console.error(String(e)); }
      releaseInput();
    }, HOLD_MS);
  }
}

export function dropInput() {
  if (holdTimer) clearTimeout(holdTimer);
  holdTimer = 0;
  heldInput = [];
}

export function releaseInput() {
  const calls = heldInput;
  dropInput();
  for (const held of calls) {
    try { held.call(); } catch (e) { console.error(String(e)); }
  }
}

// The touches, clicks and wheel turns of canvas `c`, in device pixels (`dpr()` of them to a CSS
// pixel).
export function listen(Module, c, dpr) {
  const pointer = (phase) => (e) => {
    if (phase === PointerPhase.Down) {
      if (e.pointerType === "mouse" && e.button !== 0) return;
      try { e.currentTarget.setPointerCapture(e.pointerId); } catch (err) {}
      unlockAudio();
    }
    const r = e.currentTarget.getBoundingClientRect(), k = dpr();
    const x = (e.clientX - r.left) * k, y = (e.clientY - r.top) * k, id = e.pointerId;
    input(() => Module._leaf_pointer(id, phase, x, y),
          phase === PointerPhase.Move ? id : undefined);
    e.preventDefault();
  };
  c.addEventListener("pointerdown", pointer(PointerPhase.Down));
  c.addEventListener("pointermove", pointer(PointerPhase.Move));
  c.addEventListener("pointerup", pointer(PointerPhase.Up));
  c.addEventListener("pointercancel", pointer(PointerPhase.Cancel));
  c.addEventListener("contextmenu", (e) => e.preventDefault());
  c.addEventListener("wheel", (e) => {
    const r = c.getBoundingClientRect(), k = dpr();
    const dy = e.deltaY * (e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? r.height : 1);
    const x = (e.clientX - r.left) * k, y = (e.clientY - r.top) * k, by = dy * k;
    input(() => Module._leaf_wheel(x, y, by));
    e.preventDefault();
  }, {passive: false});
}

// The keyboard: a desktop player's way back, focus moves and presses.
export function listenKeys(Module) {
  window.addEventListener("keydown", (e) => {
    const key = keys[e.key];
    if (key === undefined || e.altKey || e.ctrlKey || e.metaKey) return;
    if (document.getElementById("ads").style.display === "flex") return;
    const shift = e.shiftKey ? 1 : 0;
    input(() => Module._leaf_key(key, shift));
    e.preventDefault();
  });
}
