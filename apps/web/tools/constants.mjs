// Writes the numbers the page and the core trade (draw list opcodes, keys, lifecycle events,
// vibration patterns, ...) as a JavaScript module, read from the C++ enums that define them, so
// that the page never keeps a copy of its own.
//   node constants.mjs --out FILE HEADER:ENUM=NAME...
// Each HEADER's enum ENUM (`enum [class] ENUM [: type] { ... }`, enumerators counted as C++ counts
// them, explicit values allowed) becomes `export const NAME = {Enumerator: value, ...}` in FILE,
// a leading "k" of a constant's name dropped (kPolygon: Polygon).
import {readFileSync, writeFileSync} from "node:fs";
import {relative} from "node:path";

const args = process.argv.slice(2);
let out = "";
const wanted = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === "--out") out = args[++i];
  else wanted.push(args[i]);
}
const usage = "usage: node constants.mjs --out FILE HEADER:ENUM=NAME...";
if (!out || wanted.length === 0) {
  console.error(usage);
  process.exit(2);
}

// The enumerators of `name` in a header's text, with their values.
function enumerators(text, name, header) {
  const code = text.replace(/\/\*[\s\S]*?\*\//g, "").replace(/\/\/.*$/gm, "");
  const found = new RegExp(`\\benum\\s+(?:class\\s+|struct\\s+)?${name}\\s*(?::[^{]*)?\\{([^}]*)\\}`)
      .exec(code);
  if (!found) throw new Error(`${header} has no enum ${name}`);
  const values = [];
  let next = 0;
  for (const part of found[1].split(",").map((s) => s.trim()).filter(Boolean)) {
    const m = /^([A-Za-z_]\w*)\s*(?:=\s*(-?(?:0x[0-9a-fA-F]+|\d+)))?$/.exec(part);
    if (!m) throw new Error(`${header}: enum ${name} has an enumerator the page cannot read: ${part}`);
    const value = m[2] !== undefined ? Number(m[2]) : next;
    values.push([m[1].replace(/^k(?=[A-Z])/, ""), value]);
    next = value + 1;
  }
  return values;
}

let js = "// Made by apps/web/tools/constants.mjs from the C++ headers named below as the page is " +
         "built:\n// change the enums there, never this file.\n";
for (const wish of wanted) {
  const m = /^(.+):(\w+)=(\w+)$/.exec(wish);
  if (!m) {
    console.error(`${usage}\n(not understood: ${wish})`);
    process.exit(2);
  }
  const [, header, name, jsName] = m;
  const values = enumerators(readFileSync(header, "utf8"), name, header);
  js += `\n// ${name} in ${relative(process.cwd(), header)}\nexport const ${jsName} = {\n` +
        values.map(([k, v]) => `  ${k}: ${v},\n`).join("") + "};\n";
}
writeFileSync(out, js);
