// Keeps the current exercise in view while the tutorial's instruction text is empty (the
// tutorial clears it once an exercise is under way): the last instruction shown in the middle of
// its panel is the exercise's statement, and `reminder` shows it, on one line, until the
// instruction text shows something again. An intro's first paragraph (before a blank line) is
// left out: the statement is what follows it.
//
// `instruction` and `reminder` are borrowed and required.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Text;
class TextMesh;

class ExerciseReminder : public Behaviour {
 public:
  Ref<TextMesh> instruction;  // scene: the tutorial's instruction text
  Ref<Text> reminder;         // scene

  void Start() override;
  void LateUpdate() override;

  // The statement of an instruction: after its last blank line, its lines joined by blanks.
  static std::string StatementOf(const std::string& instruction);

 private:
  void Show(const std::string& text);
  std::string seen_;       // the instruction text last seen
  std::string statement_;  // the exercise's statement
};
