// Splits a built page's wasm in two: what starting the game and its first frames run stays in
// leafnook.wasm, which the page fetches before its first frame; the rest (the windows' work, the
// shops, the tasks, the driver, ...) goes to assets/leafnook.deferred.wasm, which the page fetches
// as soon as the first frame is drawn. What starting runs is learnt here by running the page's
// own core headless, from wasm-split's instrumented copy, as a new player: the first visit is what
// waits on the network. A returning player's page fetches both parts before it starts (usually
// from the offline cache), so what a furnished room runs at the start may be deferred.
//   node split.mjs --site SITE --constants FILE [--wasm-split PROGRAM] [--whole FILE]
//                  [--deferred-list FILE]
// FILE is the page's constants.js (tools/constants.mjs), whose lifecycle events it sends;
// --whole keeps the unsplit module (scripts/wasm-size reads it with the symbol map);
// --deferred-list writes which functions went to the deferred part, by their places among the
// module's own functions (imports not counted), one a line.
import {execFileSync, spawn} from "node:child_process";
import {createHash} from "node:crypto";
import {copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {fileURLToPath, pathToFileURL} from "node:url";
import vm from "node:vm";

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  return at < 0 ? "" : args[at + 1];
};

// The new players whose starts are profiled: each language the game speaks, and the screens
// that lay the room out differently (a phone upright and turned, a desktop window). What any of
// them runs before the rest could have arrived stays in the first part; what one of them misses
// is loaded there and then, which stops the game while it downloads.
const kSessions = [
  {locale: "en-US", width: 1170, height: 2532, ratio: 3},
  {locale: "ru-RU", width: 1170, height: 2532, ratio: 3},
  {locale: "en-US", width: 2532, height: 1170, ratio: 3},
  {locale: "en-US", width: 1280, height: 800, ratio: 1},
];
// Frames a second apart from each other in real time, as in a page: the game's clock-driven work
// (the save's check every second) runs as it does for a player waiting for the rest on a slow
// link.
const kSeconds = 3, kFps = 60;
// A new player's start of the game, as the page (js/main.js) starts it; returns the profile.
// `PageEvent` is the page's lifecycle events.
async function session(glue, instrumented, {locale, width, height, ratio}, PageEvent) {
  const stored = new Map();
  const define = (name, value) =>
    Object.defineProperty(globalThis, name, {value, configurable: true, writable: true});
  define("window", globalThis);
  define("self", globalThis);
  define("document", {currentScript: {src: "http://localhost/leafnook.js"}, title: ""});
  define("navigator", {languages: [locale], language: locale});
  define("localStorage", {
    get length() { return stored.size; },
    key: (i) => [...stored.keys()][i] ?? null,
    getItem: (k) => (stored.has(k) ? stored.get(k) : null),
    setItem: (k, v) => stored.set(k, String(v)),
    removeItem: (k) => stored.delete(k),
  });
  const problems = [];
  define("Leafnook", {
    draw() {}, decode: () => [], adsOverlay() {}, vibrate() {}, sound() {}, analytics() {},
    // About the width of the page's font: the labels are fitted along the same code paths.
    measure: (text, family, size) => text.length * size * 0.55,
    print: (line, isError) => { if (isError) problems.push(line); },
  });
  let instance = null;
  const started = new Promise((ready, fail) => {
    define("Module", {
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(instrumented, imports).then((r) => {
          instance = r.instance;
          done(r.instance, r.module);
        }, fail);
        return {};
      },
      onRuntimeInitialized: ready,
      print() {},
      printErr: (line) => problems.push(line),
    });
  });
  vm.runInThisContext(glue, {filename: "leafnook.js"});
  await started;
  Module._leaf_rest_coming(1);  // as the page does while the rest is coming
  Module.ccall("leaf_start", null, ["number", "number", "string", "number", "number"],
               [width, height, locale, 0, 0]);
  Module._leaf_display(ratio, 0);
  Module._leaf_resize(width, height, 0, 0, 0, 0);
  for (let i = 0; i < kSeconds * kFps; i++) {
    Module._leaf_frame(1 / kFps);
    await new Promise((next) => setTimeout(next, 1000 / kFps));
  }
  // Then the player looks away and back, and leaves before the rest has come: whatever that runs
  // cannot wait for the rest, as a page being left may not fetch at all.
  const {Hidden, Visible, Blur, Focus, PageHide} = PageEvent;
  for (const what of [Blur, Hidden, Visible, Focus]) Module._leaf_lifecycle(what);
  for (let i = 0; i < 10; i++) Module._leaf_frame(1 / kFps);
  Module._leaf_lifecycle(PageHide);
  if (problems.length) throw new Error("the game reported problems:\n  " + problems.join("\n  "));
  const memory = Object.values(instance.exports).find((v) => v instanceof WebAssembly.Memory);
  const room = 1 << 20;
  const at = Module._malloc(room);
  const length = instance.exports.__write_profile(at, room);
  return Buffer.from(new Uint8Array(memory.buffer, at, length));
}

// A module with a custom section "leafnook.build" holding `build` at its end.
function withBuild(module, build) {
  const leb = (n) => {
    const out = [];
    do {
      out.push((n & 0x7f) | (n > 0x7f ? 0x80 : 0));
      n >>>= 7;
    } while (n);
    return out;
  };
  const name = Buffer.from("leafnook.build"), text = Buffer.from(build);
  const body = Buffer.concat([Buffer.from(leb(name.length)), name, text]);
  return Buffer.concat([module, Buffer.from([0, ...leb(body.length)]), body]);
}

if (args[0] === "--session") {
  const [, glue, instrumented, out, which, constants] = args;
  const {PageEvent} = await import(pathToFileURL(constants).href);
  writeFileSync(out, await session(readFileSync(glue, "utf8"), readFileSync(instrumented),
                                   kSessions[Number(which)], PageEvent));
  process.exit(0);
}

const site = option("--site"), constants = option("--constants");
if (!site || !constants) {
  console.error("usage: node split.mjs --site SITE --constants FILE [--wasm-split PROGRAM] " +
                "[--whole FILE] [--deferred-list FILE]");
  process.exit(2);
}
const wasm = join(site, "leafnook.wasm"), glue = join(site, "leafnook.js");
const wasmSplit = option("--wasm-split") || "wasm-split";
const features = ["--enable-mutable-globals"];
const work = mkdtempSync(join(tmpdir(), "leafnook-split-"));
try {
  const instrumented = join(work, "instrumented.wasm");
  execFileSync(wasmSplit, ["--instrument", wasm, "-o", instrumented, ...features]);
  // Each in a process of its own, which the glue's globals cannot outlive; side by side, as
  // most of each is waiting out its seconds.
  const profiles = kSessions.map((_, i) => join(work, `new-player-${i}.prof`));
  await Promise.all(profiles.map((out, i) => new Promise((done, fail) => {
    const child = spawn(process.execPath,
                        [fileURLToPath(import.meta.url), "--session", glue, instrumented, out,
                         String(i), constants],
                        {stdio: ["ignore", "inherit", "inherit"]});
    child.on("error", fail);
    child.on("exit", (code) => code === 0 ? done() : fail(new Error(
        `the profile run of ${JSON.stringify(kSessions[i])} failed (exit ${code})`)));
  })));
  const profile = join(work, "new-players.prof");
  execFileSync(wasmSplit, ["--merge-profiles", ...profiles, "-o", profile]);
  const primary = join(work, "primary.wasm"), deferred = join(work, "deferred.wasm");
  // One-letter namespaces for the placeholders the first part imports and for what the rest
  // imports from it (js/code.js names them too): each of about a thousand imports names its own.
  const told = execFileSync(wasmSplit, [wasm, "--profile", profile, "-o1", primary, "-o2",
                                           deferred, "--placeholder-namespace", "p",
                                           "--import-namespace", "a", "--verbose",
                                           ...features]).toString();
  if (option("--whole")) copyFileSync(wasm, option("--whole"));
  if (option("--deferred-list")) {
    const line = told.split("\n").find((l) => l.startsWith("Splitting out functions:")) || "";
    const numbers = line.replace("Splitting out functions:", "").split(",").map((s) => s.trim());
    writeFileSync(option("--deferred-list"), numbers.filter(Boolean).join("\n") + "\n");
  }
  // Both parts name the build they come from: a first part linked with another build's rest
  // would run that build's code on its own memory, with every address of its data shifted by
  // whatever changed, and would save what it made of the player's game. The page refuses such a
  // rest, and asks for the rest by this name so that no cache can hand over an older one.
  const build = createHash("sha256").update(readFileSync(wasm)).digest("hex").slice(0, 16);
  mkdirSync(join(site, "assets"), {recursive: true});
  writeFileSync(wasm, withBuild(readFileSync(primary), build));
  writeFileSync(join(site, "assets", "leafnook.deferred.wasm"),
                withBuild(readFileSync(deferred), build));
} finally {
  rmSync(work, {recursive: true, force: true});
}
