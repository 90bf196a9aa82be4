// Puts files into the built site as players download them: JavaScript minified by terser (the
// sources stay readable), and beside each file its .gz and .br, which a server sends to browsers
// that accept them instead of compressing every request itself.
//   node site.mjs --modules DIR --out SITE [--compress] FILE...
// DIR is the node_modules folder that holds terser; each FILE is written into SITE (a file
// already there is minified and compressed in place).
import {execFileSync} from "node:child_process";
import {createHash} from "node:crypto";
import {copyFileSync, existsSync, readFileSync, realpathSync, writeFileSync} from "node:fs";
import {createRequire} from "node:module";
import {basename, extname, join} from "node:path";
import {brotliCompressSync, constants, gzipSync} from "node:zlib";

const args = process.argv.slice(2);
let modules = "", out = "", compress = false;
const files = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === "--modules") modules = args[++i];
  else if (args[i] === "--out") out = args[++i];
  else if (args[i] === "--compress") compress = true;
  else files.push(args[i]);
}
if (!modules || !out || files.length === 0) {
  console.error("usage: node site.mjs --modules DIR --out SITE [--compress] FILE...");
  process.exit(2);
}
const {minify} = createRequire(join(modules, "terser", "package.json"))("terser");

// Zopfli's gzip is about 5 % smaller than zlib's best and reads the same; zlib's where it is not
// installed.
function gzip(path, data) {
  try {
    return execFileSync("zopfli", ["-c", path], {maxBuffer: 1 << 30, stdio: ["ignore", "pipe", "ignore"]});
  } catch {
    return gzipSync(data, {level: 9});
  }
}

// The service worker names the build it serves: the wasm's build (the name tools/split.mjs puts
// in it, which the page asks for the rest by) and a hash of every file it keeps, so that any
// change to the site changes sw.js, which is how a returning player's browser hears of it. Put
// into the site after the files it names.
const kept = ["index.html", "app.js", "leafnook.js", "leafnook.wasm",
              "assets/leafnook.deferred.wasm", "manifest.webmanifest", "icon.svg"];
function buildOf(wasm) {
  if (!existsSync(wasm)) return "";
  const module = new WebAssembly.Module(readFileSync(wasm));
  const named = WebAssembly.Module.customSections(module, "leafnook.build");
  return named.length ? Buffer.from(named[0]).toString() : "";
}
function stamped(text) {
  const hash = createHash("sha256");
  for (const f of kept) {
    const path = join(out, f);
    hash.update(f + "\0");
    if (existsSync(path)) hash.update(readFileSync(path));
  }
  return text.replaceAll("__LEAFNOOK_BUILD__", buildOf(join(out, "leafnook.wasm")))
      .replaceAll("__LEAFNOOK_VERSION__", hash.digest("hex").slice(0, 16));
}

for (const file of files) {
  const target = join(out, basename(file));
  if (extname(file) === ".js") {
    let source = readFileSync(file, "utf8");
    if (basename(file) === "sw.js") source = stamped(source);
    const result = await minify(source, {compress: true, mangle: true});
    writeFileSync(target, result.code);
  } else if (realpathSync(file) !== join(realpathSync(out), basename(file))) {
    copyFileSync(file, target);
  }
  if (!compress) continue;
  const data = readFileSync(target);
  writeFileSync(target + ".gz", gzip(target, data));
  const text = extname(file) !== ".wasm";
  writeFileSync(target + ".br", brotliCompressSync(data, {params: {
    [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
    [constants.BROTLI_PARAM_MODE]: text ? constants.BROTLI_MODE_TEXT : constants.BROTLI_MODE_GENERIC,
    [constants.BROTLI_PARAM_SIZE_HINT]: data.length,
  }}));
}
