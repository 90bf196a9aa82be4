/*
 * Mirrors browser local storage in the in-memory map files_. The JavaScript helpers catch what the
 * storage throws and hand text back in malloc'ed buffers that the C++ side must free. The
 * constructor lists the stored names and loads each value. After that a write reaches the storage
 * first and the map only once it is accepted, so the two stay in step.
 */
#include "web_store.hpp"

#include <emscripten.h>

#include <cstdlib>

#include "platform/format.hpp"
#include "platform/log.hpp"

// clang-format off
EM_JS(char*, leaf_js_storage_list, (), {
  var names = [];
  try {
    for (var i = 0; i < localStorage.length; i++) {
      var k = localStorage.key(i);
      // Other keys of the same origin are skipped; "leafnook:a" is listed as "a", the prefix being
      // 9 characters.
      if (k.indexOf("leafnook:") === 0) names.push(k.substring(9));
    }
  } catch (e) {}
  var s = names.join("\n");
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});
// Null means no such item or unreadable storage; an empty value still gives a one-byte buffer, so
// an empty file is not taken for a missing one.
EM_JS(char*, leaf_js_storage_get, (const char* name), {
  var v = null;
  try { v = localStorage.getItem("leafnook:" + UTF8ToString(name)); } catch (e) {}
  if (v === null) return 0;
  var n = lengthBytesUTF8(v) + 1;
  var p = _malloc(n);
  stringToUTF8(v, p, n);
  return p;
});
// 1 stored, 0 refused (storage switched off, say), 2 refused because the storage is full.
EM_JS(int, leaf_js_storage_set, (const char* name, const char* value), {
  try {
    localStorage.setItem("leafnook:" + UTF8ToString(name), UTF8ToString(value));
    return 1;
  } catch (e) {
    return e && (e.name === "QuotaExceededError" || e.code === 22) ? 2 : 0;
  }
});
EM_JS(void, leaf_js_storage_remove, (const char* name), {
  try { localStorage.removeItem("leafnook:" + UTF8ToString(name)); } catch (e) {}
});
// clang-format on

namespace leaf::web {

WebStore::WebStore() {
  char* list = leaf_js_storage_list();
  std::string names(list);
  std::free(list);
  size_t start = 0;
  // For "a\nbc" the passes take [0,1) and [2,4), then start is 5 and the loop ends; an empty list
  // runs no pass.
  while (start < names.size()) {
    size_t end = names.find('\n', start);
    if (end == std::string::npos) end = names.size();
    std::string name = names.substr(start, end - start);
    if (char* v = leaf_js_storage_get(name.c_str())) {
      files_[name] = v;
      std::free(v);
    }
    start = end + 1;
  }
}

bool WebStore::WriteFile(std::string_view name, std::string_view content) {
  const std::string clean(name);
  // Local storage keeps text: a NUL would cut the value short, so such content is refused whole.
  if (content.find('\0') != std::string_view::npos) {
    Failed(clean, leaf::Format("Could not save {}: the content is not text; the previous content "
                               "is kept",
                               clean));
    return false;
  }
  // A string_view need not end in NUL, which the JavaScript side relies on.
  const std::string value(content);
  if (const int stored = leaf_js_storage_set(clean.c_str(), value.c_str()); stored != 1) {
    Failed(clean,
           leaf::Format("Could not save {} (browser storage refused it{}); the previous content "
                        "is kept",
                        clean, stored == 2 ? ": it is full" : ""),
           stored == 2 ? WriteError::Full : WriteError::Refused);
    return false;
  }
  files_[clean] = value;
  Succeeded(clean, clean);
  return true;
}

bool WebStore::RemoveFile(std::string_view name) {
  const std::string clean(name);
  leaf_js_storage_remove(clean.c_str());
  // The result tells whether the map held the name, not what the storage did.
  return files_.erase(clean) > 0;
}

std::optional<std::string> WebStore::KeepAside(std::string_view name) {
  auto clean = CleanName(name);
  if (!clean) return std::nullopt;
  auto it = files_.find(*clean);
  if (it == files_.end()) return std::nullopt;
  const std::string aside = *clean + AsideSuffix();
  // The copy is stored before the original goes, so a failed Replace leaves the original in place.
  if (!Replace(aside, it->second)) return std::nullopt;
  Remove(*clean);
  return aside;
}

}  // namespace leaf::web
