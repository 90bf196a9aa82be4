// Splits a built page's wasm in two: what starting the game and its first frames run stays in
// leafnook.wasm, which the page fetches before its first frame; the rest (the windows' work, the
// shops, the tasks, the driver, ...) goes to assets/leafnook.deferred.wasm, which app.js fetches
// as soon as the first frame is drawn. What starting runs is learnt here by running the page's
// own core headless, from wasm-split's instrumented copy, as a new player: the first visit is what
// waits on the network. A returning player's page fetches both parts before it starts (usually
// from the offline cache), so what a furnished room runs at the start may be deferred.
//   node split.mjs --site SITE [--wasm-split PROGRAM] [--whole FILE] [--deferred-list FILE]
// --whole keeps the unsplit module (scripts/wasm-size reads it with the symbol map);
// --deferred-list writes which functions went to the deferred part, by their places among the
// module's own functions (imports not counted), one a line.
import {execFileSync} from "node:child_process";
import {copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {fileURLToPath} from "node:url";
import vm from "node:vm";

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  return at < 0 ? "" : args[at + 1];
};

// Enough frames for the opening guide's first moves and the first bubbles, which a player on a
// slow link sees before the deferred part has arrived.
const kFrames = 90;
// A phone held upright: 390 x 844 CSS pixels at three device pixels each.
const kWidth = 1170, kHeight = 2532, kRatio = 3;

// A new player's start of the game, as app.js starts it in a page; returns the profile.
async function session(glue, instrumented) {
  const stored = new Map();
  const define = (name, value) =>
    Object.defineProperty(globalThis, name, {value, configurable: true, writable: true});
  define("window", globalThis);
  define("self", globalThis);
  define("document", {currentScript: {src: "http://localhost/leafnook.js"}, title: ""});
  define("navigator", {languages: ["en-US"], language: "en-US"});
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
  Module.ccall("leaf_start", null, ["number", "number", "string", "number"],
               [kWidth, kHeight, "en-US", 0]);
  Module._leaf_display(kRatio, 0);
  Module._leaf_resize(kWidth, kHeight, 0, 0, 0, 0);
  for (let i = 0; i < kFrames; i++) Module._leaf_frame(1 / 60);
  if (problems.length) throw new Error("the game reported problems:\n  " + problems.join("\n  "));
  const memory = Object.values(instance.exports).find((v) => v instanceof WebAssembly.Memory);
  const room = 1 << 20;
  const at = Module._malloc(room);
  const length = instance.exports.__write_profile(at, room);
  return Buffer.from(new Uint8Array(memory.buffer, at, length));
}

if (args[0] === "--session") {
  const [, glue, instrumented, out] = args;
  writeFileSync(out, await session(readFileSync(glue, "utf8"), readFileSync(instrumented)));
  process.exit(0);
}

const site = option("--site");
if (!site) {
  console.error("usage: node split.mjs --site SITE [--wasm-split PROGRAM] [--whole FILE] " +
                "[--deferred-list FILE]");
  process.exit(2);
}
const wasm = join(site, "leafnook.wasm"), glue = join(site, "leafnook.js");
const wasmSplit = option("--wasm-split") || "wasm-split";
const features = ["--enable-mutable-globals"];
const work = mkdtempSync(join(tmpdir(), "leafnook-split-"));
try {
  const instrumented = join(work, "instrumented.wasm");
  execFileSync(wasmSplit, ["--instrument", wasm, "-o", instrumented, ...features]);
  // In a process of its own, which the glue's globals cannot outlive.
  const profile = join(work, "new-player.prof");
  execFileSync(process.execPath,
               [fileURLToPath(import.meta.url), "--session", glue, instrumented, profile],
               {stdio: ["ignore", "inherit", "inherit"]});
  const primary = join(work, "primary.wasm"), deferred = join(work, "deferred.wasm");
  const told = execFileSync(wasmSplit, [wasm, "--profile", profile, "-o1", primary, "-o2",
                                           deferred, "--verbose", ...features]).toString();
  if (option("--whole")) copyFileSync(wasm, option("--whole"));
  if (option("--deferred-list")) {
    const line = told.split("\n").find((l) => l.startsWith("Splitting out functions:")) || "";
    const numbers = line.replace("Splitting out functions:", "").split(",").map((s) => s.trim());
    writeFileSync(option("--deferred-list"), numbers.filter(Boolean).join("\n") + "\n");
  }
  mkdirSync(join(site, "assets"), {recursive: true});
  copyFileSync(primary, wasm);
  copyFileSync(deferred, join(site, "assets", "leafnook.deferred.wasm"));
} finally {
  rmSync(work, {recursive: true, force: true});
}
