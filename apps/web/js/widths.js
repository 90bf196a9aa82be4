// Text widths, measured once per font and text at 100 px on `context`: the core fits its labels
// by them, and the painter sizes what a text may cover.
export function Widths(context) {
  const widths = new Map();
  return (text, family, size) => {
    const key = family + "\u0000" + text;
    let w = widths.get(key);
    if (w === undefined) {
      context.font = "600 100px " + (family || "sans-serif");
      w = context.measureText(text).width;
      if (widths.size > 4000) widths.clear();
      widths.set(key, w);
    }
    return w * size / 100;
  };
}
