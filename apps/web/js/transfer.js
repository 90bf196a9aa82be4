// Export, import and the rolling backups (the settings card's buttons), and asking the browser to
// keep the game's storage: all the page does for them, in one place. The core checks every code
// and replaces the game; this shows its results, copies, downloads and reads files.
let ASKED = "leafnook-storage-persist-asked";  // outside the core's "leafnook:" items
let box = null, texts = {}, locale;

function core() {
  let s = JSON.parse(Module.ccall("leaf_transfer_state", "string", [], []));
  texts = s.texts;
  locale = s.locale;
  return s;
}
function el(tag, attrs, kids) {
  let e = document.createElement(tag);
  for (let k in attrs || {}) {
    if (k === "text") e.textContent = attrs[k];
    else if (k === "click") e.addEventListener("click", attrs[k]);
    else e.setAttribute(k, attrs[k]);
  }
  (kids || []).forEach(function (c) { if (c) e.appendChild(c); });
  return e;
}
function t(key) { return texts[key] || key; }
function when(iso) {
  let d = new Date(iso);
  return isNaN(d) ? iso : d.toLocaleString(locale, {dateStyle: "medium", timeStyle: "short"});
}
function close() { if (box) box.remove(); box = null; }
// One dialog at a time, over the canvas; the canvas's own listeners never see its events.
function show(id, kids) {
  close();
  box = el("div", {id: "transfer", role: "dialog", "aria-modal": "true", "data-view": id}, [
    el("div", {class: "card"}, kids)]);
  ["pointerdown", "pointerup", "pointermove", "wheel", "keydown"].forEach(function (n) {
    box.addEventListener(n, function (e) { e.stopPropagation(); });
  });
  document.body.appendChild(box);
}
function note(s) {
  if (s.persisted === null) return null;
  return el("p", {class: "note", text: t(s.persisted ? "kept" : "not_kept")});
}
function summary(r) {
  return el("ul", {class: "holds"}, [
    el("li", {text: t("gold") + ": " + r.gold}), el("li", {text: t("likes") + ": " + r.likes}),
    el("li", {text: t("plants") + ": " + r.plants}),
    el("li", {text: t("saved") + ": " + when(r.time)})]);
}
function backups(s) {
  let rows = s.backups.map(function (b) {
    return el("li", {}, [
      el("span", {text: when(b.time) + " · " + t("gold") + ": " + b.gold + " · " +
                        t("plants") + ": " + b.plants}),
      el("button", {type: "button", "data-slot": b.slot, text: t("restore"),
                    click: function () { Module._leaf_transfer_backup(b.slot); }})]);
  });
  return el("section", {class: "backups"}, [
    el("h3", {text: t("backups_title")}),
    rows.length ? el("ul", {}, rows) : el("p", {text: t("no_backups")})]);
}

function showExport(code) {
  let s = core();
  let area = el("textarea", {readonly: "", rows: "5", "aria-label": t("export_title")});
  area.value = code;
  let copy = el("button", {type: "button", id: "transfer-copy", text: t("copy")});
  copy.addEventListener("click", function () {
    let done = function () { copy.textContent = t("copied"); };
    area.select();
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(code).then(done, function () {
        if (document.execCommand("copy")) done();
      });
    else if (document.execCommand("copy")) done();
  });
  let download = el("button", {type: "button", id: "transfer-download", text: t("download"),
    click: function () {
      let a = el("a", {href: URL.createObjectURL(new Blob([code + "\n"], {type: "text/plain"})),
                       download: "leafnook-garden-" + new Date().toISOString().slice(0, 10) +
                                 ".txt"});
      document.body.appendChild(a);
      a.click();
      setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
    }});
  show("export", [el("h2", {text: t("export_title")}), el("p", {text: t("export_help")}),
                  s.last && s.last.ok ? summary(s.last) : null, area,
                  el("div", {class: "row"}, [copy, download]), note(s),
                  el("button", {type: "button", class: "quiet", text: t("close"), click: close})]);
}

function showImport(refused) {
  let s = core();
  let area = el("textarea", {rows: "4", id: "transfer-code", "aria-label": t("import_title"),
                             placeholder: "LEAFNOOK1:…"});
  let file = el("input", {type: "file", id: "transfer-file", accept: ".txt,text/plain",
                          hidden: ""});
  file.addEventListener("change", function () {
    if (!file.files[0]) return;
    file.files[0].text().then(function (text) { Module.ccall("leaf_transfer_check", null,
                                                             ["string"], [text]); });
  });
  show("import", [
    el("h2", {text: t("import_title")}), el("p", {text: t("import_help")}),
    refused ? el("p", {class: "refused", role: "alert",
                       text: t("refused") + " " + t("reason_" + refused)}) : null,
    area, file,
    el("div", {class: "row"}, [
      el("button", {type: "button", id: "transfer-check", text: t("check"), click: function () {
        Module.ccall("leaf_transfer_check", null, ["string"], [area.value]);
      }}),
      el("button", {type: "button", id: "transfer-choose", text: t("choose_file"),
                    click: function () { file.click(); }})]),
    backups(s), note(s),
    el("button", {type: "button", class: "quiet", text: t("cancel"), click: close})]);
}

function confirmReplace(r, backup) {
  show("confirm", [
    el("h2", {text: t("holds")}), summary(r),
    el("p", {text: t(backup ? "confirm_restore" : "confirm_import")}),
    el("div", {class: "row"}, [
      el("button", {type: "button", id: "transfer-yes", text: t(backup ? "restore" : "replace"),
                    click: function () { Module._leaf_transfer_confirm(1); }}),
      el("button", {type: "button", id: "transfer-no", class: "quiet", text: t("cancel"),
                    click: function () { Module._leaf_transfer_confirm(0); close(); }})])]);
}

function changed() {
  let s = core(), r = s.last;
  if (!r || r.kind !== "check") return;
  if (!r.ok) showImport(r.reason || "damaged");
  else confirmReplace(r, r.from === "backup");
}

// After the first purchase, the browser is asked once (ever) to keep the storage.
function purchased() {
  if (!navigator.storage || !navigator.storage.persist) return;
  try { if (localStorage.getItem(ASKED)) return; localStorage.setItem(ASKED, "1"); } catch (e) {}
  navigator.storage.persist().then(function (kept) { Module._leaf_storage_persisted(kept ? 1 : 0); },
                                   function () { Module._leaf_storage_persisted(0); });
}

// What main.js and the core (LeafnookTransfer.core, EM_JS in main.cpp) call.
export const transfer = {
  start: function () {
    let asked = false;
    try { asked = !!localStorage.getItem(ASKED); } catch (e) {}
    if (asked && navigator.storage && navigator.storage.persisted)
      navigator.storage.persisted().then(function (kept) {
        Module._leaf_storage_persisted(kept ? 1 : 0);
      });
  },
  core: function (what, code) {
    if (what === "export") showExport(code);
    else if (what === "import") showImport(null);
    else if (what === "changed") changed();
    else if (what === "purchase") purchased();
    else if (what === "restart") { close(); location.reload(); }
  },
};
