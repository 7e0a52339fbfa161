// A caption in the current language: the text of `valueKey` from the localization tables,
// written to the UI text and the 3D text on the same object (each if there is one). Refreshed
// at start, on every language change (heard from start to destruction) and whenever the
// behaviour is enabled again.
#pragma once

#include <string>

#include "platform/engine/component.h"

class LanguageManager;

class LocalizationScript : public Behaviour {
 public:
  std::string valueKey;  // scene

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Locolize(LanguageManager& manager);
};
