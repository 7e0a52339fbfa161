// What the scenes take from the start of a run: the start-up choices the launch would make on a
// device (the role, the sensor connection, the TV build) and the scene to start in.
#pragma once

#include <optional>
#include <string>

#include "platform/net/udp_socket.h"
#include "sensorlink/wifi_connect.h"

// Where the player's device mirrors the game to, and where the viewer listens.
struct MirrorSettings {
  UdpEndpoint sendTo{"127.0.0.1", 15000};  // the player's destination
  UdpEndpoint listenOn{"0.0.0.0", 15000};  // what the viewer binds
  std::optional<UdpSource> mirrorFrom;     // the only player a viewer follows (unset: the first)
};

struct LaunchSettings {
  std::string startScene;  // "" = the full launch
  std::string role;        // "", "player", "viewer": "" waits for the buttons
  WifiConnect wifi = WifiConnect::none;
  bool tv = false;           // the TV build
  bool debugNoVr = false;    // always head-only play
  bool libraryLoads = true;  // whether the sensor libraries' load will succeed
  MirrorSettings mirror;
};
