// Puts files into the built site as players download them: JavaScript minified by terser (the
// sources stay readable).
//   node site.mjs --modules DIR --out SITE FILE...
// DIR is the node_modules folder that holds terser; each FILE is written into SITE (a file
// already there is minified in place).
import {copyFileSync, readFileSync, realpathSync, writeFileSync} from "node:fs";
import {createRequire} from "node:module";
import {basename, extname, join} from "node:path";

const args = process.argv.slice(2);
let modules = "", out = "";
const files = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === "--modules") modules = args[++i];
  else if (args[i] === "--out") out = args[++i];
  else files.push(args[i]);
}
if (!modules || !out || files.length === 0) {
  console.error("usage: node site.mjs --modules DIR --out SITE FILE...");
  process.exit(2);
}
const {minify} = createRequire(join(modules, "terser", "package.json"))("terser");

for (const file of files) {
  const target = join(out, basename(file));
  if (extname(file) === ".js") {
    const result = await minify(readFileSync(file, "utf8"), {compress: true, mangle: true});
    writeFileSync(target, result.code);
  } else if (realpathSync(file) !== join(realpathSync(out), basename(file))) {
    copyFileSync(file, target);
  }
}
