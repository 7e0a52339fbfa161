/*
 * Each frame compares the instruction with the text last seen, and only a change does work. A
 * non-empty text hides the reminder, and a centred one also replaces the stored statement; an
 * empty text brings that statement back.
 */
#include "tutorial/exercise_reminder.h"

#include <stdexcept>

#include "platform/render/text_mesh.h"
#include "platform/ui/text.h"

void ExerciseReminder::Start() {
  if (!instruction || !reminder) throw std::logic_error("ExerciseReminder needs its two texts");
  Show("");
}

void ExerciseReminder::LateUpdate() {
  const std::string& now = instruction->text;
  if (now == seen_) return;
  seen_ = now;
  if (now.empty()) {
    Show(statement_);
    return;
  }
  if (instruction->anchor == TextAnchor::MiddleCenter) statement_ = StatementOf(now);
  Show("");
}

std::string ExerciseReminder::StatementOf(const std::string& instruction) {
  // "A\n\nB\n C" gives "B C": the tail after the last blank line, with runs of blanks made one.
  const size_t blank = instruction.rfind("\n\n");
  const std::string tail = blank == std::string::npos ? instruction : instruction.substr(blank + 2);
  std::string line;
  for (char c : tail) {
    const char d = c == '\n' ? ' ' : c;
    if (d == ' ' && (line.empty() || line.back() == ' ')) continue;
    line += d;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void ExerciseReminder::Show(const std::string& text) {
  if (reminder->text != text) reminder->text = text;
}
