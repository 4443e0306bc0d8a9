#pragma once
// A modal question with the buttons "Yes" (the default, also on Return), "No" and
// "Cancel" (also on Escape).

#include <optional>
#include <string>

enum class Answer { kYes, kNo, kCancel };

struct QuestionAnswer {
  std::optional<Answer> answer;  // empty when no dialog could be shown
  std::string reason;            // why not, when empty
};

QuestionAnswer askYesNoCancel(const char* title, const char* message);
