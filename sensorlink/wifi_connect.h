// How the sensor manager reaches the sensor: the runtime's default connection, or a VicoVR or
// TVico sensor over the network at a fixed address.
#pragma once

enum class WifiConnect { none = 0, VicoVR = 1, TVico = 2 };
