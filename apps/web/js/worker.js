// The painter's file (painter.js in the site): the painter's worker runs it, and the page runs the
// same code, fetched once (painting.js), for its own first frames and where no worker can paint.
//
// In the worker the first message brings the canvas, and each one after it is a message for the
// painter. Painted, a list's buffer goes back with the word of it, for the page to copy the next
// list into. On the page it hands over the painter and the widths.
import {Painter} from "./painter.js";
import {Widths} from "./widths.js";

if (typeof document === "undefined") {
  let painter = null, spare = null;
  onmessage = (e) => {
    if (e.data.canvas) {
      painter = Painter(e.data.canvas, (r) => {
        if (spare) r.spare = spare;
        postMessage(r, spare ? [spare] : []);
        spare = null;
      });
    } else {
      spare = e.data.d ? e.data.d.buffer : null;
      painter(e.data);
    }
  };
} else {
  self.leafnookPainter = {Painter, Widths};
}
