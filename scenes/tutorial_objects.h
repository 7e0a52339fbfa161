// The guided tutorial's objects in "freeScene": the instruction text ahead of the player above
// his line of sight, the plain panel behind it and the picture panels beside it, the
// "TutorialNextButton" gaze button under the text, the two targets on the goal and the mode
// captions over it, with the TutorialScript and the TargetShotTutorial that use them. In free
// mode the tutorial removes itself at start and only the "FREE GAME" caption stays.
#pragma once

class GameObject;
class Text;
class Transform;
namespace BallDelivery {
struct Delivery;
}

namespace TutorialObjects {
// `keeperModel` is the goalkeeper the last step brings on (its animated figure a child);
// `wallGuys` the wall the tutorial hides; `scoreText` the score (with the free-play tally under
// it) the tutorial hides while it runs, optional. All borrowed.
void Place(const BallDelivery::Delivery& delivery, Transform* keeperModel, GameObject* wallGuys,
           Text* scoreText = nullptr);
}  // namespace TutorialObjects
