// The sounds of the ball meeting things. Each row names a tag (or, failing that, an object's
// name) and the clip its touch plays, louder for a faster meeting: solid contacts use the speed
// along the contact's normal, trigger zones the ball's own speed. A row does not sound again on
// this ball within `repeat` seconds, so that one touch of a body of many parts is one sound.
//
// `source` is borrowed and required (an audio source on the ball: its one-shots outlive a ball
// destroyed while they sound); the clips are shared. Rows are matched in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class AudioSource;
class Rigidbody;

class BallContactSounds : public Behaviour {
 public:
  struct Row {
    std::string match;  // a tag, or the touched object's name
    std::shared_ptr<AudioClip> clip;
    float volume = 1.f;
    float minSpeed = 0.f;   // m/s; slower touches are silent
    float fullSpeed = 0.f;  // m/s at which the volume is full; 0: always full
    bool solid = true;      // sounds on solid contacts
    bool trigger = false;   // sounds on entering trigger zones
    float repeat = 0.3f;    // seconds
  };
  // The quietest a sounding touch is, as a share of its row's volume.
  static constexpr float kLeastShare = 0.15f;

  std::vector<Row> rows;  // scene
  Ref<AudioSource> source;

  void Start() override;
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider* other) override;

  // The volume a touch of `row` at `speed` plays at (0 for a silent one).
  static float VolumeAt(const Row& row, float speed);

 private:
  // The first row that hears this kind of contact with `touched`, or -1.
  int RowFor(const GameObject* touched, bool trigger) const;
  void Sound(int row, float speed);
  std::vector<double> last_;  // when each row last sounded
  Rigidbody* body_ = nullptr;
};
