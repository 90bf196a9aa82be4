// The draw list's vector icons (its Icon command names one), each drawn on a 2D context `c` in a
// box of `s` around (x, y), in the context's fill colour.

export function roundRect(c, x, y, w, h, r) {
  r = Math.max(0, Math.min(r, w / 2, h / 2));
  c.beginPath();
  c.moveTo(x + r, y);
  c.arcTo(x + w, y, x + w, y + h, r);
  c.arcTo(x + w, y + h, x, y + h, r);
  c.arcTo(x, y + h, x, y, r);
  c.arcTo(x, y, x + w, y, r);
  c.closePath();
}

function drawHand(c, x, y, s, side) {
  c.save();
  c.translate(x, y);
  c.scale(side, 1);
  const u = s / 100;
  // The finger, three knuckles and the palm; each outlined, then filled over the last one's
  // outline so the parts read as one hand.
  const parts = [[-50, -50, 20, 62, 10], [-30, -12, 16, 30, 8], [-14, -6, 16, 28, 8],
                 [2, 0, 16, 24, 8], [-50, 4, 72, 46, 18]];
  c.lineWidth = 10 * u;
  c.lineJoin = "round";
  c.strokeStyle = "rgba(45,55,40,0.9)";
  for (const p of parts) {
    roundRect(c, p[0] * u, p[1] * u, p[2] * u, p[3] * u, p[4] * u);
    c.stroke();
  }
  for (const p of parts) {
    roundRect(c, p[0] * u, p[1] * u, p[2] * u, p[3] * u, p[4] * u);
    c.fill();
  }
  c.restore();
}

// A speaker with waves (on) or a cross (off).
function speaker(c, x, y, s, on) {
  c.beginPath();
  c.moveTo(x - s * 0.42, y - s * 0.12); c.lineTo(x - s * 0.22, y - s * 0.12);
  c.lineTo(x, y - s * 0.34); c.lineTo(x, y + s * 0.34); c.lineTo(x - s * 0.22, y + s * 0.12);
  c.lineTo(x - s * 0.42, y + s * 0.12); c.closePath(); c.fill();
  c.lineWidth = s * 0.08; c.lineCap = "round"; c.strokeStyle = c.fillStyle;
  c.beginPath();
  if (on) {
    c.arc(x + s * 0.05, y, s * 0.18, -0.9, 0.9);
    c.moveTo(x + s * 0.05 + Math.cos(-0.9) * s * 0.34, y + Math.sin(-0.9) * s * 0.34);
    c.arc(x + s * 0.05, y, s * 0.34, -0.9, 0.9);
  } else {
    c.moveTo(x + s * 0.12, y - s * 0.14); c.lineTo(x + s * 0.4, y + s * 0.14);
    c.moveTo(x + s * 0.4, y - s * 0.14); c.lineTo(x + s * 0.12, y + s * 0.14);
  }
  c.stroke();
}

// A phone with shake marks (on) or crossed out (off).
function phone(c, x, y, s, on) {
  roundRect(c, x - s * 0.16, y - s * 0.3, s * 0.32, s * 0.6, s * 0.06); c.fill();
  c.lineWidth = s * 0.07; c.lineCap = "round"; c.strokeStyle = c.fillStyle;
  c.beginPath();
  if (on) {
    for (let side = -1; side <= 1; side += 2) {
      c.moveTo(x + side * s * 0.28, y - s * 0.16); c.lineTo(x + side * s * 0.28, y + s * 0.16);
      c.moveTo(x + side * s * 0.4, y - s * 0.1); c.lineTo(x + side * s * 0.4, y + s * 0.1);
    }
  } else {
    c.moveTo(x - s * 0.36, y - s * 0.36); c.lineTo(x + s * 0.36, y + s * 0.36);
  }
  c.stroke();
}

// By the names the core's Icon commands give.
export const icons = {
  coin: (c, x, y, s) => {
    c.beginPath(); c.arc(x, y, s * 0.45, 0, 7); c.fill();
    c.fillStyle = "rgba(255,255,255,.45)";
    c.beginPath(); c.arc(x - s * 0.12, y - s * 0.12, s * 0.15, 0, 7); c.fill();
  },
  heart: (c, x, y, s) => {
    const k = s * 0.5;
    c.beginPath();
    c.moveTo(x, y + k * 0.8);
    c.bezierCurveTo(x - k * 1.2, y, x - k * 0.8, y - k * 1.0, x, y - k * 0.4);
    c.bezierCurveTo(x + k * 0.8, y - k * 1.0, x + k * 1.2, y, x, y + k * 0.8);
    c.fill();
  },
  leaf: (c, x, y, s) => {
    c.beginPath();
    c.moveTo(x, y + s * 0.45);
    c.quadraticCurveTo(x - s * 0.5, y - s * 0.1, x, y - s * 0.45);
    c.quadraticCurveTo(x + s * 0.5, y - s * 0.1, x, y + s * 0.45);
    c.fill();
  },
  lock: (c, x, y, s) => {
    roundRect(c, x - s * 0.3, y - s * 0.05, s * 0.6, s * 0.45, s * 0.08); c.fill();
    c.lineWidth = s * 0.1; c.strokeStyle = c.fillStyle;
    c.beginPath(); c.arc(x, y - s * 0.05, s * 0.2, Math.PI, 0); c.stroke();
  },
  pot: (c, x, y, s) => {
    c.beginPath();
    c.moveTo(x - s * 0.4, y - s * 0.2); c.lineTo(x + s * 0.4, y - s * 0.2);
    c.lineTo(x + s * 0.28, y + s * 0.42); c.lineTo(x - s * 0.28, y + s * 0.42);
    c.closePath(); c.fill();
    roundRect(c, x - s * 0.46, y - s * 0.36, s * 0.92, s * 0.18, s * 0.05); c.fill();
  },
  plus: (c, x, y, s) => {
    c.fillRect(x - s * 0.08, y - s * 0.35, s * 0.16, s * 0.7);
    c.fillRect(x - s * 0.35, y - s * 0.08, s * 0.7, s * 0.16);
  },
  close: (c, x, y, s) => {
    c.lineWidth = s * 0.14; c.lineCap = "round"; c.strokeStyle = c.fillStyle;
    c.beginPath();
    c.moveTo(x - s * 0.28, y - s * 0.28); c.lineTo(x + s * 0.28, y + s * 0.28);
    c.moveTo(x + s * 0.28, y - s * 0.28); c.lineTo(x - s * 0.28, y + s * 0.28);
    c.stroke();
  },
  check: (c, x, y, s) => {
    c.lineWidth = s * 0.14; c.lineCap = "round"; c.lineJoin = "round";
    c.strokeStyle = c.fillStyle;
    c.beginPath();
    c.moveTo(x - s * 0.3, y); c.lineTo(x - s * 0.08, y + s * 0.25);
    c.lineTo(x + s * 0.32, y - s * 0.25);
    c.stroke();
  },
  play: (c, x, y, s) => {
    c.beginPath();
    c.moveTo(x - s * 0.25, y - s * 0.32); c.lineTo(x + s * 0.35, y);
    c.lineTo(x - s * 0.25, y + s * 0.32); c.closePath(); c.fill();
  },
  // The tutorial's hand: the index finger points up, its tip at the box's top-left corner
  // (top-right for "hand-left"), outlined so it reads over any background.
  hand: (c, x, y, s) => { drawHand(c, x, y, s, 1); },
  "hand-left": (c, x, y, s) => { drawHand(c, x, y, s, -1); },
  gear: (c, x, y, s) => {
    c.beginPath();
    for (let i = 0; i < 16; i++) {
      const a = i * Math.PI / 8, r = i % 2 ? s * 0.34 : s * 0.45;
      c.lineTo(x + Math.cos(a) * r, y + Math.sin(a) * r);
    }
    c.closePath(); c.fill();
    c.save(); c.fillStyle = "rgba(255,255,255,0.95)";
    c.beginPath(); c.arc(x, y, s * 0.15, 0, 7); c.fill(); c.restore();
  },
  "sound-on": (c, x, y, s) => { speaker(c, x, y, s, true); },
  "sound-off": (c, x, y, s) => { speaker(c, x, y, s, false); },
  "vibro-on": (c, x, y, s) => { phone(c, x, y, s, true); },
  "vibro-off": (c, x, y, s) => { phone(c, x, y, s, false); },
  sparkle: (c, x, y, s) => {
    c.beginPath();
    for (let i = 0; i < 8; i++) {
      const r = i % 2 ? s * 0.12 : s * 0.45, a = i * Math.PI / 4;
      c.lineTo(x + Math.cos(a) * r, y + Math.sin(a) * r);
    }
    c.closePath(); c.fill();
  },
  clock: (c, x, y, s) => {
    c.lineWidth = s * 0.1; c.strokeStyle = c.fillStyle;
    c.beginPath(); c.arc(x, y, s * 0.4, 0, 7); c.stroke();
    c.beginPath(); c.moveTo(x, y - s * 0.25); c.lineTo(x, y); c.lineTo(x + s * 0.2, y);
    c.stroke();
  },
  star: (c, x, y, s) => {
    c.beginPath();
    for (let i = 0; i < 10; i++) {
      const r = i % 2 ? s * 0.2 : s * 0.45, a = -Math.PI / 2 + i * Math.PI / 5;
      c.lineTo(x + Math.cos(a) * r, y + Math.sin(a) * r);
    }
    c.closePath(); c.fill();
  },
  shelf: (c, x, y, s) => {
    icons.pot(c, x + s * 0.16, y - s * 0.17, s * 0.34);
    c.fillRect(x - s * 0.34, y - s * 0.38, s * 0.1, s * 0.36);
    c.fillRect(x - s * 0.2, y - s * 0.32, s * 0.1, s * 0.3);
    roundRect(c, x - s * 0.45, y - s * 0.02, s * 0.9, s * 0.12, s * 0.04); c.fill();
    c.beginPath();
    for (let i = -1; i <= 1; i += 2) {
      c.moveTo(x + i * s * 0.34, y + s * 0.1); c.lineTo(x + i * s * 0.18, y + s * 0.1);
      c.lineTo(x + i * s * 0.34, y + s * 0.3); c.closePath();
    }
    c.fill();
  },
  rack: (c, x, y, s) => {
    // Inside the frame's openings the even-odd rule fills again, so the books stand in them.
    c.beginPath();
    c.rect(x - s * 0.34, y - s * 0.44, s * 0.68, s * 0.8);
    for (let i = 0; i < 3; i++) {
      c.rect(x - s * 0.26, y - s * 0.37 + i * s * 0.245, s * 0.52, s * 0.175);
    }
    c.rect(x - s * 0.22, y - s * 0.34, s * 0.07, s * 0.145);
    c.rect(x - s * 0.13, y - s * 0.31, s * 0.07, s * 0.115);
    c.rect(x - s * 0.04, y - s * 0.33, s * 0.07, s * 0.135);
    c.rect(x + s * 0.06, y + s * 0.15, s * 0.07, s * 0.135);
    c.rect(x + s * 0.15, y + s * 0.13, s * 0.07, s * 0.155);
    c.rect(x - s * 0.34, y + s * 0.36, s * 0.09, s * 0.08);
    c.rect(x + s * 0.25, y + s * 0.36, s * 0.09, s * 0.08);
    c.fill("evenodd");
  },
  stand: (c, x, y, s) => {
    // Two offset ellipses joined by a band give the round top its thickness.
    c.beginPath(); c.ellipse(x, y - s * 0.27, s * 0.44, s * 0.11, 0, 0, 7); c.fill();
    c.fillRect(x - s * 0.44, y - s * 0.27, s * 0.88, s * 0.07);
    c.beginPath(); c.ellipse(x, y - s * 0.2, s * 0.44, s * 0.11, 0, 0, 7); c.fill();
    c.fillRect(x - s * 0.06, y - s * 0.2, s * 0.12, s * 0.56);
    c.beginPath();
    c.moveTo(x - s * 0.3, y + s * 0.42);
    c.quadraticCurveTo(x, y + s * 0.2, x + s * 0.3, y + s * 0.42);
    c.fill();
  },
  pendant: (c, x, y, s) => {
    c.lineWidth = s * 0.06; c.lineCap = "round"; c.lineJoin = "round";
    c.strokeStyle = c.fillStyle;
    c.beginPath();
    c.arc(x, y - s * 0.39, s * 0.05, 0, 7);
    c.moveTo(x - s * 0.3, y); c.lineTo(x, y - s * 0.33); c.lineTo(x + s * 0.3, y);
    c.stroke();
    c.beginPath(); c.arc(x, y, s * 0.36, 0, Math.PI); c.fill();
    roundRect(c, x - s * 0.42, y - s * 0.04, s * 0.84, s * 0.1, s * 0.04); c.fill();
  },
  sunbeam: (c, x, y, s) => {
    c.beginPath(); c.arc(x, y, s * 0.22, 0, 7); c.fill();
    c.lineWidth = s * 0.09; c.lineCap = "round"; c.strokeStyle = c.fillStyle;
    c.beginPath();
    for (let i = 0; i < 8; i++) {
      const dx = Math.cos(i * Math.PI / 4), dy = Math.sin(i * Math.PI / 4);
      c.moveTo(x + dx * s * 0.32, y + dy * s * 0.32);
      c.lineTo(x + dx * s * 0.42, y + dy * s * 0.42);
    }
    c.stroke();
  },
  chest: (c, x, y, s) => {
    c.beginPath();
    c.moveTo(x - s * 0.42, y - s * 0.09); c.lineTo(x - s * 0.42, y - s * 0.2);
    c.bezierCurveTo(x - s * 0.42, y - s * 0.42, x + s * 0.42, y - s * 0.42,
                      x + s * 0.42, y - s * 0.2);
    c.lineTo(x + s * 0.42, y - s * 0.09); c.closePath();
    c.rect(x - s * 0.42, y - s * 0.04, s * 0.84, s * 0.42);
    // The clasp's surround is cut from the lid and the box apart, so the gap between them stays
    // open around the clasp that bridges it.
    c.rect(x - s * 0.12, y - s * 0.2, s * 0.24, s * 0.11);
    c.rect(x - s * 0.12, y - s * 0.04, s * 0.24, s * 0.15);
    c.rect(x - s * 0.07, y - s * 0.15, s * 0.14, s * 0.21);
    c.fill("evenodd");
  },
  build: (c, x, y, s) => {
    // Drawn upright in units of s, then leant so the head sits top right.
    c.save();
    c.translate(x - s * 0.05, y); c.rotate(Math.PI / 4); c.scale(s, s);
    roundRect(c, -0.065, -0.22, 0.13, 0.68, 0.065); c.fill();
    c.beginPath();
    c.moveTo(0.26, -0.42); c.lineTo(0.26, -0.14);
    c.lineTo(0.08, -0.14); c.lineTo(0.08, -0.18); c.lineTo(-0.1, -0.18);
    c.quadraticCurveTo(-0.22, -0.2, -0.32, -0.12);
    c.quadraticCurveTo(-0.28, -0.36, -0.1, -0.36);
    c.lineTo(0.08, -0.36); c.lineTo(0.08, -0.42); c.closePath(); c.fill();
    c.restore();
  },
};
