#include "platform/web/dialog.h"

#include <emscripten.h>

namespace {

void (*answerHandler)(Answer) = nullptr;

// The dialog's elements are made here, so the page needs nothing but its canvas.
// The answer is 1 for Yes, 0 for No and -1 for Cancel. A fatal error in the
// handler ends the program by throwing Emscripten's ExitStatus out of it, after
// its message went to standard error: Module.onFailure(status), when the page
// has one, shows it.
// clang-format off
EM_JS(void, showQuestion, (const char* title, const char* message), {
  var dialog = document.createElement('div');
  dialog.id = 'question';
  dialog.setAttribute('role', 'dialog');
  dialog.setAttribute('aria-modal', 'true');
  var heading = document.createElement('h2');
  heading.textContent = UTF8ToString(title);
  var text = document.createElement('p');
  text.textContent = UTF8ToString(message);
  dialog.appendChild(heading);
  dialog.appendChild(text);
  var buttons = document.createElement('div');
  buttons.className = 'buttons';
  function answer(value) {
    dialog.remove();
    document.removeEventListener('keydown', keys, true);
    try {
      Module['_particlesAnswered'](value);
    } catch (error) {
      if (!error || error.name !== 'ExitStatus') throw error;
      if (Module['onFailure']) Module['onFailure'](error.status);
    }
  }
  function keys(event) {
    if (event.key === 'Enter') { event.preventDefault(); answer(1); }
    else if (event.key === 'Escape') { event.preventDefault(); answer(-1); }
  }
  [['Yes', 1], ['No', 0], ['Cancel', -1]].forEach(function(button) {
    var element = document.createElement('button');
    element.textContent = button[0];
    element.id = 'answer-' + button[0].toLowerCase();
    element.addEventListener('click', function() { answer(button[1]); });
    buttons.appendChild(element);
  });
  dialog.appendChild(buttons);
  document.addEventListener('keydown', keys, true);
  (document.getElementById('stage') || document.body).appendChild(dialog);
  document.getElementById('answer-yes').focus();
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void particlesAnswered(int answer) {
  if (!answerHandler) return;
  answerHandler(answer > 0 ? Answer::kYes : answer == 0 ? Answer::kNo : Answer::kCancel);
}

void askYesNoCancel(const char* title, const char* message, void (*answered)(Answer)) {
  answerHandler = answered;
  showQuestion(title, message);
}
