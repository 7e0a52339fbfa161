// The pictures of the pitch, made in code once per run and shared by every scene that builds
// the pitch. None of them draws on the game's random generator.
#pragma once

#include <memory>

#include "platform/math/vecmath.h"
#include "platform/render/texture2d.h"

namespace PitchTextures {

// Mown grass over the whole grass top: bands of two greens across the pitch, kStripe metres
// wide from the goal line, with a little mottling. The rows above kGrassRows are white: the
// markings read their colour there (kMarkingUv).
inline constexpr float kStripe = 5.5f;
inline constexpr int kGrassWidth = 512, kGrassRows = 640, kGrassHeight = kGrassRows + 4;
std::shared_ptr<Texture2D> Grass(float width, float length, float goalLineFromStart);
Vector2 GrassUv(float x, float z, float width, float length);  // x, z from the grass's corner
inline const Vector2 kMarkingUv{0.5f, (kGrassRows + 2.f) / kGrassHeight};

// A net's mesh: white cords with see-through holes, one hole per texture repeat.
inline constexpr float kNetMesh = 0.12f;  // metres per hole
std::shared_ptr<Texture2D> Net();

// The classic football: 12 black pentagons and 20 white hexagons with grey seams, laid out
// on the sphere's texture (u the longitude, v the latitude from pole to pole).
std::shared_ptr<Texture2D> Football();
// Whether a direction from the ball's centre falls on a black panel (tests).
bool OnPentagon(const Vector3& direction);

// A soft round shadow, dark at the centre and fading out to the edge.
std::shared_ptr<Texture2D> Shadow();

// The stands: a crowd in rows (the lower kCrowdRows rows), then patches of the boards' blue
// and of concrete grey that the stands' other faces read (kBoardUv, kConcreteUv).
inline constexpr int kCrowdWidth = 256, kCrowdRows = 66, kStadiumHeight = kCrowdRows + 6;
std::shared_ptr<Texture2D> Stadium();
inline const Vector2 kBoardUv{0.25f, (kCrowdRows + 3.f) / kStadiumHeight};
inline const Vector2 kConcreteUv{0.75f, (kCrowdRows + 3.f) / kStadiumHeight};

}  // namespace PitchTextures
