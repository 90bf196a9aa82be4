/*
 * Answers the hub's events with short sounds, some of them with a vibration. OnCreate subscribes
 * one handler for each event and OnDestroy removes the same pairs, so the two lists have to change
 * together. The handlers all end in the static Play, which other code can call directly.
 */
#include "services/sound_effects.hpp"

#include "platform/audio.hpp"
#include "services/analytics_hub.hpp"
#include "tools/settings.hpp"

using Velmo::Analytics::Analytics;

void SoundEffects::OnCreate() {
  Analytics::OnGoldCollected.Add(this, &SoundEffects::Gold);
  Analytics::OnLikesCollected.Add(this, &SoundEffects::Likes);
  Analytics::OnPlantBought.Add(this, &SoundEffects::PlantBought);
  Analytics::OnPlantSold.Add(this, &SoundEffects::Sold);
  Analytics::OnPlantUpgrade.Add(this, &SoundEffects::PlantUpgraded);
  Analytics::OnBuild.Add(this, &SoundEffects::Built);
  Analytics::OnOpenSunbeamCatcher.Add(this, &SoundEffects::Opened);
  Analytics::OnAdRewardWatched.Add(this, &SoundEffects::Rewarded);
}

void SoundEffects::OnDestroy() {
  Analytics::OnGoldCollected.Remove(this, &SoundEffects::Gold);
  Analytics::OnLikesCollected.Remove(this, &SoundEffects::Likes);
  Analytics::OnPlantBought.Remove(this, &SoundEffects::PlantBought);
  Analytics::OnPlantSold.Remove(this, &SoundEffects::Sold);
  Analytics::OnPlantUpgrade.Remove(this, &SoundEffects::PlantUpgraded);
  Analytics::OnBuild.Remove(this, &SoundEffects::Built);
  Analytics::OnOpenSunbeamCatcher.Remove(this, &SoundEffects::Opened);
  Analytics::OnAdRewardWatched.Remove(this, &SoundEffects::Rewarded);
}

void SoundEffects::Play(Effect e) {
  // Without a sound player the request is dropped quietly.
  if (Velmo::Sounds::Sounds* s = Velmo::Sounds::Sounds::Instance()) s->PlaySound(e);
}

void SoundEffects::Bought(Effect e) {
  Play(e);
  // Asked for even when no sound player exists, as Play returns either way.
  leaf::Haptics::Play(leaf::HapticPattern::Light);
}

void SoundEffects::PlantUpgraded(const std::string&, int32_t) {
  // Not to be confused with Effect::Upgrade, a separate clip at index 7.
  Play(Effect::Upgraded);
  leaf::Haptics::Play(leaf::HapticPattern::Success);
}

void SoundEffects::Opened() {
  Play(Chest);
  leaf::Haptics::Play(leaf::HapticPattern::Success);
}
