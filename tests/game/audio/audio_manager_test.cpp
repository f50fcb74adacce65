// Sound groups: how they are built, when a play sounds, which source it plays and at what
// pitch and volume.
#include <gtest/gtest.h>

#include "AudioManagerTest.h"
#include "engine/core/Objects.h"
#include "engine/core/Template.h"

namespace game::test {
namespace {

using engine::AudioSource;
using engine::GameObject;
using engine::LogLevel;

// Each test builds sound groups as parent objects with child sources, starts an AudioManager over
// them and then calls its play methods. Results are read from the member sources, the log and the
// manager's public dictionaries. The order matters: groups must exist before the manager starts,
// because starting is when it collects their children. A play is decided from the mute setting,
// the group's last mark and its cooldown, so the tests steer the clock with Step and StepSeconds
// to land on either side of that limit.
TEST_F(AudioManagerTest, StartBuildsEachGroupFromItsParentsChildrenInOrder) {
  GameObject* eating = Group("sndsEating", {0.1, 0.1, 0.1});
  GameObject* empty = Group("sndsUI", {});
  AudioManager* manager = Manager({eating, empty});

  EXPECT_EQ(AudioManager::it.get(), manager);
  const auto& members = manager->dictSndsGeneric.at("sndsEating");
  ASSERT_EQ(members.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(members[i].get(), Member(eating, i));
  EXPECT_TRUE(manager->dictSndsGeneric.at("sndsUI").empty());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "loaded sndsEating #3"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "loaded sndsUI #0"));

  // An empty group and a group the scene does not have are silent, without a word.
  const std::size_t lines = log.entries().size();
  manager->PlayRnd("sndsUI");
  manager->PlayRnd("sndsNothing");
  EXPECT_EQ(log.entries().size(), lines);

  // The manager started last takes over the shared pointer, even though the first one still
  // exists.
  AudioManager* later = Manager({});
  EXPECT_EQ(AudioManager::it.get(), later);
}

TEST_F(AudioManagerTest, TheFourStepGroupsKeepTheirTuningWhateverTheSceneSays) {
  struct Case {
    const char* group;
    float cooldown;  // after start, with the scene asking for 9
    float volume;    // after start, with the scene asking for 0.05
  };
  // The first four groups have their cooldown and volume overwritten at start. The last two keep
  // the scene's 9 and 0.05, which shows that the overwrite goes by group name.
  const Case cases[] = {{"sndsApple", 0.25f, 0.7f},       {"sndsPositive", 0.66f, 1.0f},
                        {"sndsEating", 0.25f, 0.5f},      {"sndsUI", 0.25f, 0.7f},
                        {"sndsRatingsOpen", 9.0f, 0.05f}, {"sndsExplosions", 9.0f, 0.05f}};
  // The component is added directly instead of through Manager, because the dictionaries must be
  // filled between adding it and its start.
  auto* manager = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
  for (const Case& c : cases) {
    manager->dictCooldownGeneric[c.group] = 9.0f;
    manager->dictVolGeneric[c.group] = 0.05f;
  }
  // Start runs in this step, after the scene's values are in place, so an expected 0.25 can only
  // come from Start replacing the 9.
  Step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    EXPECT_EQ(manager->dictCooldownGeneric.at(c.group), c.cooldown);
    EXPECT_EQ(manager->dictVolGeneric.at(c.group), c.volume);
  }
}

TEST_F(AudioManagerTest, APlayGivesTheGroupVolumeAndMarksTheGroupARandomBitLater) {
  GameObject* explosions = Group("sndsExplosions", {0.1});
  GameObject* apples = Group("sndsApple", {0.1});
  AudioManager* manager = Manager({explosions, apples});
  StepSeconds(2.0, 0.25);

  // The first play of a group always sounds: an unmarked group counts as played at -1000.
  manager->PlayRnd("sndsExplosions");
  EXPECT_TRUE(Member(explosions)->isPlaying());
  EXPECT_EQ(Member(explosions)->volume(), manager->volDefault);
  // The mark is the time of the play plus a random extension between 0 and randomRange, which is
  // why it is checked as a range and not as one number.
  const float mark = manager->dictLastCooldownsGeneric.at("sndsExplosions");
  EXPECT_GE(mark, Now());
  EXPECT_LE(mark, Now() + manager->randomRange);

  manager->PlayRndApple();
  EXPECT_TRUE(Member(apples)->isPlaying());
  // The apple group has a volume of its own, 0.7 from the start-up tuning, while the explosions
  // above fall back to volDefault.
  EXPECT_EQ(Member(apples)->volume(), 0.7f);
}

TEST_F(AudioManagerTest, AGroupReplaysOnlyOnceItsCooldownPastItsMarkIsStrictlyOver) {
  GameObject* positive = Group("sndsPositive", {0.1});
  AudioManager* manager = Manager({positive}, 0.25);
  // Starting the manager took one step of 0.25 and these 39 add 9.75, giving 10. Quarters are
  // exact in binary, so the clock can be compared for equality.
  Step(39, 0.25);
  ASSERT_EQ(Now(), 10.0f);

  manager->PlayRndBurger();
  ASSERT_TRUE(Member(positive)->isPlaying());
  // As if the random extension had come out at 0.3.
  manager->dictLastCooldownsGeneric["sndsPositive"] = 10.0f + 0.3f;
  // The mark of 10.3 plus this group's cooldown of 0.66 gives 10.96. Three steps of 0.25 reach
  // 10.75 and one of 0.21 lands exactly on the limit, long after the 0.1 second clip has ended.
  Step(3, 0.25);
  Step(1, 0.21);
  ASSERT_EQ(Now(), 10.96f);
  ASSERT_FALSE(Member(positive)->isPlaying());

  manager->PlayRndBurger();
  EXPECT_FALSE(Member(positive)->isPlaying()) << "at exactly 10.96 the cooldown still runs";
  // One hundredth more brings the clock to 10.97, past the limit, and the same call now sounds.
  Step(1, 0.01);
  manager->PlayRndBurger();
  EXPECT_TRUE(Member(positive)->isPlaying());
}

TEST_F(AudioManagerTest, APlayWithDuplicatesIgnoresTheCooldownButStillMovesTheMark) {
  GameObject* ui = Group("sndsUI", {0.1});
  AudioManager* manager = Manager({ui});
  manager->PlayRnd("sndsUI");
  // Ten steps of 0.02 make 0.2 seconds: longer than the 0.1 second clip, shorter than the 0.25
  // cooldown of this group.
  Step(10, 0.02);  // over, but within the cooldown
  ASSERT_FALSE(Member(ui)->isPlaying());

  manager->PlayRnd("sndsUI");
  EXPECT_FALSE(Member(ui)->isPlaying());
  // The last argument allows duplicates and so skips the cooldown check. The member is idle here,
  // so it plays itself.
  manager->PlayRnd("sndsUI", 0.0f, 0.0f, true);
  EXPECT_TRUE(Member(ui)->isPlaying());
  EXPECT_GE(manager->dictLastCooldownsGeneric.at("sndsUI"), Now());
}

TEST_F(AudioManagerTest, AnOverlappingPlayGoesToACopyThatLivesForItsClipsLength) {
  GameObject* ratings = Group("sndsRatingsOpen", {0.5});
  AudioManager* manager = Manager({ratings});
  AudioSource* member = Member(ratings);

  // Not playing: the member itself is restarted, no copy is made.
  manager->PlayRnd("sndsRatingsOpen", 0.0f, 0.0f, true);
  EXPECT_TRUE(member->isPlaying());
  EXPECT_FALSE(log.ContainsFragment(LogLevel::Info, "duplicate the sound!"));
  EXPECT_EQ(GameObject::Find("sndsRatingsOpen_0(Clone)"), nullptr);

  // This is 0.1 seconds into a clip of 0.5, so the member is still sounding when the next play
  // arrives and a copy is needed.
  Step(5, 0.02);
  const float memberTime = member->time();
  manager->PlayRnd("sndsRatingsOpen", 0.0f, 0.0f, true);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "duplicate the sound! sndsRatingsOpen_0"));
  GameObject* copy = GameObject::Find("sndsRatingsOpen_0(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->parent(), nullptr) << "at the top of the scene";
  EXPECT_TRUE(copy->GetComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(copy->GetComponent<AudioSource>()->volume(), manager->volDefault);
  // No step lies between the two readings, so a restarted member would show up as a time back at
  // the beginning.
  EXPECT_FLOAT_EQ(member->time(), memberTime) << "the member sounds on undisturbed";
  // The copy stays out of the group's list, so later plays cannot pick a source that is about to
  // be destroyed.
  EXPECT_EQ(manager->dictSndsGeneric.at("sndsRatingsOpen").size(), 1u);

  // A Ref turns false once its object is destroyed, whereas the raw pointer could not be tested
  // after that.
  const engine::Ref<GameObject> copyRef(copy);
  // The copy was made just before, so it is 0.46 seconds old after this and still alive; the next
  // 0.06 takes it to 0.52, past the 0.5 second clip.
  StepSeconds(0.46, 0.02);
  EXPECT_TRUE(copyRef);
  StepSeconds(0.06, 0.02);
  EXPECT_FALSE(copyRef) << "destroyed once its clip's length has passed";
  EXPECT_TRUE(Member(ratings)) << "the member stays";
}

TEST_F(AudioManagerTest, PitchStartsFromTheMembersOwnPitchOnEveryPlay) {
  GameObject* eating = Group("sndsEating", {0.05});
  GameObject* ratings = Group("sndsRatingsOpen", {1.0});
  AudioManager* manager = Manager({eating, ratings});
  // These pitches are set after the manager has started, so the own pitch must be remembered at a
  // play and not at start.
  Member(eating)->set_pitch(1.25f);
  Member(ratings)->set_pitch(0.75f);

  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // The arguments are a fixed offset of 0.2 and a random spread of 0.05, so each play must lie
    // between 1.40 and 1.50. If plays built on one another, the second would already be at least
    // 1.25 + 2 * 0.15 = 1.55.
    manager->PlayRnd("sndsEating", 0.2f, 0.05f);
    ASSERT_TRUE(Member(eating)->isPlaying());
    EXPECT_GE(Member(eating)->pitch(), 1.25f + 0.2f - 0.05f - 1e-5f);
    EXPECT_LE(Member(eating)->pitch(), 1.25f + 0.2f + 0.05f + 1e-5f);
    StepSeconds(1.0, 0.25);
  }
  EXPECT_EQ(manager->originalPitches.at(Member(eating)->instanceId()), 1.25f);

  // Copies start from the member's own pitch too, not from the member's latest play.
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    manager->PlayRnd("sndsRatingsOpen", 0.4f, 0.0f, true);
    for (AudioSource* source : engine::FindObjectsOfType<AudioSource>()) {
      // The prefix matches both the member and its clones, so the member's own play is held to the
      // same 1.15.
      if (source->gameObject()->name().starts_with("sndsRatingsOpen_0")) {
        EXPECT_FLOAT_EQ(source->pitch(), 0.75f + 0.4f);
      }
    }
    Step();
  }
}

TEST_F(AudioManagerTest, AMutedGameIsSilentAndItsMusicTurnedDown) {
  GameObject* eating = Group("sndsEating", {0.1});
  auto* music = GameObject::Create("MusicContainer")->AddComponent<AudioSource>();
  music->set_volume(0.5f);
  AudioManager* manager = Manager({eating});
  EXPECT_EQ(music->volume(), 0.5f) << "no settings yet: the music is left alone";

  Mute(true);
  manager->PlayRndEating();
  manager->PlayRnd("sndsEating", 0.0f, 0.0f, true);
  EXPECT_FALSE(Member(eating)->isPlaying());
  // A muted play leaves no mark, not even with duplicates allowed. That is why the first play
  // after unmuting sounds at once.
  EXPECT_FALSE(manager->dictLastCooldownsGeneric.contains("sndsEating"));
  manager->SetMusicVolume();
  EXPECT_EQ(music->volume(), 0.0f);

  Mute(false);
  manager->SetMusicVolume();
  // Unmuting sets full volume; the 0.5 the music had before is not restored.
  EXPECT_EQ(music->volume(), 1.0f);
  manager->PlayRndEating();
  EXPECT_TRUE(Member(eating)->isPlaying());
}

TEST_F(AudioManagerTest, AManagerStartingInAMutedGameSilencesTheMusic) {
  auto* music = GameObject::Create("MusicContainer")->AddComponent<AudioSource>();
  // The setting must be in place before the manager starts, since nothing here calls
  // SetMusicVolume before the volume is checked.
  Mute(true);
  Manager({});
  EXPECT_EQ(music->volume(), 0.0f);
  DestroyImmediate(music->gameObject());
  AudioManager::it->SetMusicVolume();  // nothing to set, nothing breaks
}

TEST_F(AudioManagerTest, ControlsReachThePlaysByName) {
  GameObject* apples = Group("sndsApple", {0.1});
  GameObject* eating = Group("sndsEating", {0.1});
  GameObject* positive = Group("sndsPositive", {0.1});
  AudioManager* manager = Manager({apples, eating, positive});
  manager->gameObject()->SendMessage("PlayRndApple");
  manager->gameObject()->SendMessage("PlayRndEating");
  // The message carries just the group name, so the pitch and duplicate parameters must be
  // optional for calls by name too.
  manager->gameObject()->SendMessage("PlayRnd", engine::Argument(std::string("sndsPositive")));
  EXPECT_TRUE(Member(apples)->isPlaying());
  EXPECT_TRUE(Member(eating)->isPlaying());
  EXPECT_TRUE(Member(positive)->isPlaying());
}

TEST_F(AudioManagerTest, TheTemplateHoldsEveryGroupWithTheGeneratedSounds) {
  GameObject* root = engine::Instantiate(engine::Template::Named("audio_manager"));
  ASSERT_NE(root, nullptr);
  Step();
  auto* manager = root->GetComponent<AudioManager>();
  ASSERT_EQ(AudioManager::it.get(), manager);
  const std::pair<const char*, std::size_t> groups[] = {
      {"sndsApple", 3}, {"sndsEating", 4},      {"sndsPositive", 3},
      {"sndsUI", 2},    {"sndsRatingsOpen", 2}, {"sndsExplosions", 4}};
  for (const auto& [group, count] : groups) {
    SCOPED_TRACE(group);
    EXPECT_TRUE(log.Contains(LogLevel::Info,
                             std::string("loaded ") + group + " #" + std::to_string(count)));
    for (const auto& member : manager->dictSndsGeneric.at(group)) {
      ASSERT_TRUE(member);
      EXPECT_EQ(member->transform()->parent()->gameObject()->name(), group);
      ASSERT_TRUE(member->clip());
      EXPECT_GT(member->clip()->length(), 0.0f) << member->gameObject()->name();
      EXPECT_FALSE(member->isPlaying()) << "members wait to be played";
    }
  }

  // The manager greets the scene with two overlapping plays of the results card sound.
  StepSeconds(0.6, 0.02);
  // The greeting is counted in the log over the whole run, because overlapping plays could not be
  // told apart by looking at the member alone.
  int greetings = 0;
  for (const auto& line : log.Lines(LogLevel::Info))
    greetings += line == "now play the delayed sound";
  EXPECT_EQ(greetings, 2);
  EXPECT_TRUE(manager->dictLastCooldownsGeneric.contains("sndsRatingsOpen"));
}

}  // namespace
}  // namespace game::test
