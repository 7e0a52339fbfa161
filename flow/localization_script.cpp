/*
 * Fetches the caption for `valueKey` and writes it to whichever text components share the object.
 * Start, OnEnable and the language event all end in Locolize, which looks everything up afresh, so
 * a repeated call just writes the current caption again.
 */
#include "flow/localization_script.h"

#include "platform/engine/game_object.h"
#include "platform/localization/language_manager.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/text.h"

void LocalizationScript::Start() {
  LanguageManager& manager = LanguageManager::Instance();
  manager.OnLanguageChanged.Subscribe(this, &LocalizationScript::Locolize);
  Locolize(manager);
}

void LocalizationScript::OnEnable() { Locolize(LanguageManager::Instance()); }

void LocalizationScript::OnDestroy() {
  LanguageManager::Instance().OnLanguageChanged.Unsubscribe(this, &LocalizationScript::Locolize);
}

void LocalizationScript::Locolize(LanguageManager& manager) {
  std::string caption = manager.GetText(valueKey);
  if (Text* t = GetComponent<Text>()) t->text = caption;
  if (TextMesh* t = GetComponent<TextMesh>()) t->text = caption;
}
