/*
 * Fills elements the page may provide: the note into #note; the ending text into #ended-text, then
 * #ended is unhidden and #again, focused, reloads the page. Each stops when its main element is
 * missing.
 */
#include "platform/web/page.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, setNote, (const char* text), {
  var note = document.getElementById('note');
  if (note) note.textContent = UTF8ToString(text);
});

EM_JS(void, setEnded, (const char* text), {
  var panel = document.getElementById('ended');
  if (!panel) return;
  document.getElementById('ended-text').textContent = UTF8ToString(text);
  panel.hidden = false;
  var again = document.getElementById('again');
  again.onclick = function() { location.reload(); };
  again.focus();
});
// clang-format on

}  // namespace

void showNote(const std::string& text) { setNote(text.c_str()); }

void showEnded(const std::string& text) { setEnded(text.c_str()); }
