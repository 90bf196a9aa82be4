// Puts files into the built site as players download them: the page's ES modules bundled by
// esbuild into one script per entry, JavaScript minified by terser (the sources stay readable),
// and beside each file its .gz and .br, which a server sends to browsers that accept them instead
// of compressing every request itself.
//   node site.mjs --modules DIR --out SITE [--compress] [--constants FILE]
//                 [--bundle NAME=ENTRY]... FILE...
// DIR is the node_modules folder that holds esbuild and terser; each FILE is written into SITE (a
// file already there is minified and compressed in place). Each --bundle writes SITE/NAME, the
// module ENTRY with everything it imports, as a classic script; an import of "./constants.js"
// is FILE, which the build makes from the C++ headers (tools/constants.mjs).
import {execFileSync} from "node:child_process";
import {createHash} from "node:crypto";
import {copyFileSync, existsSync, readFileSync, realpathSync, writeFileSync} from "node:fs";
import {createRequire} from "node:module";
import {basename, extname, join} from "node:path";
import {brotliCompressSync, constants, gzipSync} from "node:zlib";

const args = process.argv.slice(2);
let modules = "", out = "", compress = false, constantsFile = "";
const files = [], bundles = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === "--modules") modules = args[++i];
  else if (args[i] === "--out") out = args[++i];
  else if (args[i] === "--compress") compress = true;
  else if (args[i] === "--constants") constantsFile = args[++i];
  else if (args[i] === "--bundle") bundles.push(args[++i].split("="));
  else files.push(args[i]);
}
if (!modules || !out || files.length + bundles.length === 0 || bundles.some((b) => b.length !== 2)) {
  console.error("usage: node site.mjs --modules DIR --out SITE [--compress] [--constants FILE] " +
                "[--bundle NAME=ENTRY]... FILE...");
  process.exit(2);
}
const required = (name) => createRequire(join(modules, name, "package.json"))(name);
const {minify} = required("terser");

// What players download of the JavaScript: no comments, short names, and the constants' values
// written where they are used.
async function minified(code) {
  return (await minify(code, {ecma: 2020, compress: {passes: 2}, mangle: true})).code;
}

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
const kept = ["index.html", "app.js", "painter.js", "leafnook.js", "leafnook.wasm",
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

const written = [];
if (bundles.length) {
  const esbuild = required("esbuild");
  const constantsModule = {
    name: "constants",
    setup(build) {
      build.onResolve({filter: /^\.\/constants\.js$/}, () => {
        if (!constantsFile) return {errors: [{text: "constants.js is made by the build: pass --constants"}]};
        return {path: constantsFile};
      });
    },
  };
  for (const [name, entry] of bundles) {
    // esbuild's own minifying first: terser after it makes the smallest scripts of those tried.
    const result = await esbuild.build({entryPoints: [entry], bundle: true, format: "iife",
                                        target: "es2020", minify: true, write: false,
                                        logLevel: "warning", legalComments: "none",
                                        plugins: [constantsModule]});
    const target = join(out, name);
    writeFileSync(target, await minified(result.outputFiles[0].text));
    written.push(target);
  }
}
// The page's HTML without its comments, the line indents and the style sheet's spaces: a fifth
// of its bytes, which paid for the page's code coming as two scripts. Whitespace inside a line
// stays as written, and so does the style sheet's around a colon (a selector's descendant
// combinator) and a plus.
function minifiedHtml(html) {
  return html.replace(/<!--[\s\S]*?-->/g, "")
      .replace(/<style>([\s\S]*?)<\/style>/g, (all, css) => "<style>" +
               css.replace(/\/\*[\s\S]*?\*\//g, "").replace(/\s+/g, " ")
                   .replace(/ ?([{};,>]) ?/g, "$1").replace(/;}/g, "}").trim() + "</style>")
      .replace(/\s*\n\s*/g, "\n");
}

for (const file of files) {
  const target = join(out, basename(file));
  if (extname(file) === ".js") {
    let source = readFileSync(file, "utf8");
    if (basename(file) === "sw.js") source = stamped(source);
    writeFileSync(target, await minified(source));
  } else if (extname(file) === ".html") {
    writeFileSync(target, minifiedHtml(readFileSync(file, "utf8")));
  } else if (realpathSync(file) !== join(realpathSync(out), basename(file))) {
    copyFileSync(file, target);
  }
  written.push(target);
}
for (const target of written) {
  if (!compress) continue;
  const data = readFileSync(target);
  writeFileSync(target + ".gz", gzip(target, data));
  const text = extname(target) !== ".wasm";
  writeFileSync(target + ".br", brotliCompressSync(data, {params: {
    [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
    [constants.BROTLI_PARAM_MODE]: text ? constants.BROTLI_MODE_TEXT : constants.BROTLI_MODE_GENERIC,
    [constants.BROTLI_PARAM_SIZE_HINT]: data.length,
  }}));
}
