// The launch's scenes, in build order (build index in brackets):
//   [0] "consentScene"   the privacy-policy consent window (PrivacyPolicyController, levelId 1)
//   [1] "roleScene"      the player/viewer choice (ModeSelectMenu: loads index 2)
//   [2] "startupScene"   the sensor manager, the followed-user tracker and the start-up flow
//                        (LoadNextSceneTimed, whose InitCallback hears the manager's initEvent)
//   [3] "changeModeScene" the mode menu
// The consent comes first so that nothing else runs before it is given; the player/viewer
// choice comes before the start-up so that a viewer device decides its role before the sensor
// is brought up, and the start-up then hands over straight to the menu by name.
#pragma once

#include "scenes/launch_settings.h"

class Engine;

namespace LaunchScenes {
inline constexpr const char* kConsentScene = "consentScene";
inline constexpr const char* kRoleScene = "roleScene";
inline constexpr const char* kStartupScene = "startupScene";
inline constexpr const char* kMenuScene = "changeModeScene";

// Object names the bot and the tests press or look for.
inline constexpr const char* kAcceptToggle = "AcceptToggle";
inline constexpr const char* kAcceptButton = "AcceptButton";
inline constexpr const char* kPolicyLink = "PrivacyPolicyLink";
inline constexpr const char* kPlayerButton = "PlayerButton";
inline constexpr const char* kViewerButton = "ViewerButton";
// The sensor-not-found notice of the menu (head-only play after a failed start-up).
inline constexpr const char* kSensorHelpButton = "SensorHelpButton";
inline constexpr const char* kQuitButton = "QuitButton";

// Addresses that are settings of the scenes.
inline constexpr const char* kPrivacyPolicyURL = "https://vrfootball.example/privacy-policy";
inline constexpr const char* kSensorHelpURL = "https://vrfootball.example/sensor-help";
}  // namespace LaunchScenes

// Each registers its scene; call them in build order.
void RegisterConsentScene(Engine& engine, const LaunchSettings& settings);
void RegisterRoleScene(Engine& engine, const LaunchSettings& settings);
void RegisterStartupScene(Engine& engine, const LaunchSettings& settings);
void RegisterChangeModeScene(Engine& engine, const LaunchSettings& settings);

// --start-scene: whether it names a scene after the start-up, and, for one that does, the
// objects and flags the launch would have left behind (call before the first scene loads).
bool StartsAfterTheLaunch(const LaunchSettings& settings);
void PrepareStartScene(const LaunchSettings& settings);
