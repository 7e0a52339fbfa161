// "figureScene": the figures on the grass, one of each kit in its stance, for looking at them
// and for the whole-game checks (start it with --start-scene figureScene):
//   "Player" (player kit, idle), "Keeper" (goalkeeper kit, ready stance), "WallPlayer1" and
//   "WallPlayer2" (wall kit, arms crossed low; the second shows its back), "Zombie" (zombie
//   kit, walking on the spot, on the zombie controller), "Reacher" (goalkeeper kit) whose
//   hands' IK goals and look-at follow the floating "FigureBall", and "Faller" (wall kit)
//   whose ragdoll is switched on 1 s after the scene starts.
#pragma once

class Engine;

void RegisterFigureScene(Engine& engine);
