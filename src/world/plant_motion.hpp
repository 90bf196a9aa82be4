#pragma once
#include <string>

#include "platform/effects.hpp"
#include "platform/game_object.hpp"

// How a plant moves, drawn only (its transform, collider and bubble point stay still): it pops
// into its spot when it arrives, squashes and flashes as it grows a level, shrinks away when
// sold, and sways a little while it stands. With reduced motion it only fades and flashes.
class PlantMotion : public leaf::Component {
 public:
  enum class Move { None, Arrive, Grow, Leave };
  Move playing() const { return move_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void OnState(const std::string& state);
  void Start(Move move);

  Move move_ = Move::None;
  float time_ = 0.0f;
  leaf::Ref<leaf::Animator> animator_;
  leaf::Ref<leaf::ParticleEffect> sparkles_;
};
