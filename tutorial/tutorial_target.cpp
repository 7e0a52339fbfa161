/*
 * Raises the shared event before switching its object off; the activeSelf test then turns away
 * later contacts.
 */
#include "tutorial/tutorial_target.h"

#include "platform/engine/game_object.h"

void TutorialTarget::OnCollisionEnter(const Collision& c) {
  if (!c.gameObject || !c.gameObject->CompareTag("Ball") || !gameObject()->activeSelf()) return;
  targetComplete.Raise();
  gameObject()->SetActive(false);
}
