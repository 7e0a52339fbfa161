/*
 * Both actions hand straight over to the engine's Application calls.
 */
#include "sensorlink/vico_vr_not_found_ui.h"

#include "platform/engine/application.h"

void VicoVRNotFoundUI::CloseApp() { Application::Quit(); }

void VicoVRNotFoundUI::OpenURL() { Application::OpenURL(url); }
