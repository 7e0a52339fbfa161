// Bullet's small blocks (broadphase nodes, shapes, bodies, pair algorithms) are kept on free
// lists when Bullet lets them go and handed out again, so that a body that moves between the
// broadphase's trees or a ball made in place of another takes nothing new from the heap. Bigger
// blocks go straight to malloc. Sanitizer builds leave Bullet on the plain heap.
#pragma once

namespace BulletBlocks {

// Whether Bullet's blocks come from here in this build.
bool Kept();
// Blocks handed out again from the free lists so far.
unsigned long long Reused();

}  // namespace BulletBlocks
