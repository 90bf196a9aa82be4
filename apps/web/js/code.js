// The game's code comes in two parts (apps/web/tools/split.mjs): leafnook.wasm, what a new
// player's start and first frames run, and the rest, which a new player's page fetches as soon as
// the first frame is drawn. A call into the rest before it has arrived fetches it there and then,
// since the call must return at once. A returning player's page (a game stored in this browser)
// fetches both before it starts: its room soon needs the rest.

const REST_FILE = "assets/leafnook.deferred.wasm";
let primary = null;  // the first part's exports, which the rest links to
let build = "";      // the build both parts name (tools/split.mjs)
let rest = "whole";  // "whole" (one part), "later", "fetching" or "loaded"
let restHow = "";    // "after the first frame", "before the start" or "on demand"
let restFetch = null;  // stops the fetch after the first frame, when input waited too long
let linked = () => {};

function buildOf(module) {
  const named = WebAssembly.Module.customSections(module, "leafnook.build");
  return named.length ? String.fromCharCode.apply(null, new Uint8Array(named[0])) : "";
}

// Another build's rest would run its code on this build's memory, every address of its data off
// by what changed between them, and save what it made of the game: it is never linked. Checked
// on linking, once the first part has named this build (a returning player's rest may come
// before it).
function sameBuild(module) {
  const its = buildOf(module);
  if (its !== build)
    throw new Error("Leafnook: the rest of the game that came is from another build (" +
                    (its || "none") + ", not " + build + "); reload the page when online");
  return module;
}

// Named by the build, so that no cache on the way hands over another build's rest.
function restUrl() { return REST_FILE + "?build=" + build; }

function linkRest(module, how) {
  if (rest === "loaded") return;
  sameBuild(module);
  // The rest puts its functions into the first part's table, where the placeholders were.
  new WebAssembly.Instance(module, {a: primary});
  rest = "loaded";
  restHow = how;
  linked();
}

function fetchRest(url, signal) {
  return fetch(url || restUrl(), {credentials: "same-origin", signal}).then((r) => {
    if (!r.ok) throw new Error("HTTP " + r.status);
    return r.arrayBuffer();
  }).then((bytes) => WebAssembly.compile(bytes));
}

// Once the rest is in, whichever way it came: `now` at once, `later` once the call that may have
// loaded it there and then has returned.
export function whenRestLinked(now, later) {
  linked = () => {
    now();
    Promise.resolve().then(later);
  };
}

// Whether all of the game's code is in.
export function restIn() { return rest === "loaded" || rest === "whole"; }
// Whether the rest is still to come (not yet fetched, or on its way).
export function restComing() { return rest === "later" || rest === "fetching"; }
// Whether it is on its way now.
export function restFetching() { return rest === "fetching"; }

// After the first frame is on the screen; `after` runs when this fetch has ended, however.
export function fetchRestAfterFirstFrame(after) {
  if (rest !== "later") return;
  rest = "fetching";
  restFetch = window.AbortController ? new AbortController() : null;
  fetchRest(null, restFetch ? restFetch.signal : undefined)
      .then((module) => linkRest(module, "after the first frame"))
      .catch((e) => {
        if (rest === "loaded") return;  // loaded meanwhile, this fetch stopped for it
        if (rest === "fetching") rest = "later";
        console.warn("Leafnook: the rest of the game is fetched when first needed, as it " +
                     "could not be fetched now: " + e);
      }).then(after);
}

// Stops the fetch after the first frame: two downloads would share a slow link.
export function stopRestFetch() {
  if (restFetch) restFetch.abort();
}

// Loads the rest here and now, the page waiting for it.
export function loadRestNow() {
  if (rest === "loaded") return;
  const xhr = new XMLHttpRequest();
  try {
    xhr.open("GET", restUrl(), false);
    // Bytes, one per character: a waiting request cannot ask for an ArrayBuffer.
    xhr.overrideMimeType("text/plain; charset=x-user-defined");
    xhr.send();
  } catch (e) {
    throw new Error("Leafnook: the rest of the game could not be loaded: " + e);
  }
  if (xhr.status !== 200)
    throw new Error("Leafnook: the rest of the game could not be loaded (HTTP " + xhr.status +
                    ")");
  const text = xhr.responseText, bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xff;
  linkRest(new WebAssembly.Module(bytes), "on demand");
}

function hasStoredGame() {
  try {
    // The web store's names (apps/web/web_store.cpp).
    for (let i = 0; i < localStorage.length; i++)
      if (localStorage.key(i).indexOf("leafnook:") === 0) return true;
  } catch (e) {}
  return false;
}

// Emscripten's start-up hands over the imports; the first part also imports a placeholder for
// each function of the rest, named by its place in the table.
export function instantiate(imports, done) {
  let table = null;
  imports.p = new Proxy({}, {
    get: (target, index) => function () {
      loadRestNow();
      return table.get(Number(index)).apply(null, arguments);
    },
  });
  const file = "leafnook.wasm";
  const fromBytes = () => fetch(file, {credentials: "same-origin"})
      .then((r) => r.arrayBuffer())
      .then((bytes) => WebAssembly.instantiate(bytes, imports));
  // Served without the wasm type, streaming refuses the file: it is read whole instead.
  const first = WebAssembly.instantiateStreaming
      ? WebAssembly.instantiateStreaming(fetch(file, {credentials: "same-origin"}), imports)
            .catch(fromBytes)
      : fromBytes();
  // Asked for beside the first part, before this build is known: its name is checked after.
  const before = hasStoredGame() ? fetchRest(REST_FILE) : null;
  first.then((result) => {
    primary = result.instance.exports;
    build = buildOf(result.module);
    for (const name in primary)
      if (primary[name] instanceof WebAssembly.Table) table = primary[name];
    const split = WebAssembly.Module.imports(result.module).some((i) => i.module === "p");
    rest = split ? "later" : "whole";
    if (!split || !before) return done(result.instance, result.module);
    rest = "fetching";
    before.then((module) => linkRest(module, "before the start")).catch((e) => {
      rest = "later";
      console.warn("Leafnook: the rest of the game is fetched when first needed: " + e);
    }).then(() => done(result.instance, result.module));
  }, (e) => {
    console.error("Leafnook: the game could not be loaded: " + e);
  });
  return {};
}

// How the rest of the game's code came, for the tests: {rest, how} as above.
export function code() { return {rest, how: restHow}; }
