// The figures' clips and controllers, written as tables of key times and angles.
//
// Angles are Euler(x, y, z) degrees from the figure's T-pose (facing +z, arms straight out),
// each in its parent bone's frame. For reading the tables:
//   arms   (left along -x, right along +x): z lowers the left arm (+) and the right arm (-);
//          y swings the left arm forward (+) and the right arm forward (-);
//   elbows: y bends the left forearm forward (+), the right one forward (-);
//   legs   (along -y): x swings a leg forward (-) or back (+); z spreads the left leg (-) and
//          the right leg (+); knees bend back with x (+); ankles point the toes down with x (+);
//   spine, neck: x leans forward (+), y turns left (-) or right (+), z tilts.
// The hips' keys move the Waist (metres, figure frame).
#pragma once

#include <memory>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animator_controller.h"

namespace FigureClips {
using ClipPtr = std::shared_ptr<const AnimationClip>;

ClipPtr Idle();         // "idle": standing, arms down, breathing
ClipPtr KeeperReady();  // "ready": crouched, weight on both feet, arms out and forward
ClipPtr WallStance();   // "wall": standing, hands crossed low in front
// The zombie's. Events: "EndClimbing" at the end of the climb; "StartCrawling" at the start
// of each walk and crawl loop (the zombie may move), "MiddleCrawling" halfway through the
// crawl, "EndCrawling" at its end; "ZombieAttack" at the attack's hit; "InvokeDeath" as a
// death ends. Each event's int argument is 0.
ClipPtr ZombieClimb();             // "climb": out of the ground, 2.5 s
ClipPtr ZombieWalk();              // "walk": a shuffling loop, arms forward
ClipPtr ZombieCrawl();             // "crawl": prone, pulling itself on its arms
ClipPtr ZombieAttack();            // "attack": both arms come down, the hit at 0.55 s
ClipPtr ZombieDamage();            // "damage": thrown back by a hit, 0.6 s
ClipPtr ZombieDeath(int variant);  // "death0": falls on its back; "death1": crumples forward

// Controllers with one looping state of the same name.
std::shared_ptr<const AnimatorController> Single(const ClipPtr& clip);
// The zombie's: parameters "Walking" (bool), "DeathChoose", "HitPoints" (int, 100),
// "TakeDamage" (trigger), "Distance" (float). climb -> walk (Walking) or crawl (not Walking)
// at its end; walk -> attack within 2 m (where a walking zombie stops) and back beyond 2.3 m;
// TakeDamage from any state ->
// damage; damage -> death0 or death1 (DeathChoose) when HitPoints <= 0, else back to walk.
std::shared_ptr<const AnimatorController> ZombieController();
}  // namespace FigureClips
