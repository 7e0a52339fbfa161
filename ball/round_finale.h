// What the arcade round's end shows: the attack-point changer calls the scene's first one when
// the last attack point is done. The round flow implements it.
#pragma once

class RoundFinale {
 public:
  virtual ~RoundFinale() = default;
  // Ends the round and shows the final table.
  virtual void Final() = 0;
};
