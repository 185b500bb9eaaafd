// The course components: coins, hurdles, thrown objects, the finish and
// water contacts' helpers, the ground probe, and the props (mover, spinner,
// orbiting camera), with their behaviour while the game is paused.
#include <string>

#include <gtest/gtest.h>

#include "bike/camSwitcher.h"
#include "characters/ObjectToBeHit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "ride/CameraClass.h"
#include "ride/CoinsCollection.h"
#include "ride/JumpHandler.h"
#include "ride/PlayerHit.h"
#include "ride/Rotation.h"
#include "ride/ToAndFromMotion.h"
#include "tests/engine/physics/PhysicsTestKit.h"
#include "tests/ride/RideTestKit.h"

namespace fw::test {
namespace {

// Small worlds are stepped frame by frame, or have contact handlers called on them by hand, and
// the outcome is read from stored preferences, the damage meter, active flags, sound counts and
// the captured log. RideWorld supplies the full ride scene with its bicycle; TestWorld starts
// bare, and ThrowWorld fills one with a thrower, a stone and a rider. Objects expected to be
// destroyed are watched through Ref, which turns false once they are gone. kSecond counts frames,
// not seconds.
constexpr int kSecond = 60;

// ---------------------------------------------------------------- coins

TEST(CourseObjectsTest, EachCoinThePlayerRidesIntoPaysFiveOnce) {
  RideWorld t({2, 2, 0}, [] {
    Prefs::setInt(PrefKeys::kTotalCash, 95);
    Prefs::setInt(PrefKeys::kSoundFirstStartMarker, 1);  // the sound manager keeps the stored volumes
    Prefs::setFloat(PrefKeys::kVolumeSfx, 0.4f);
  });
  for (int k = 1; k <= 3; ++k) {
    GameObject* coin = t.course(str("Course/Coins_1/Coin_", k));
    ASSERT_NE(coin, nullptr);
    GameObject* effect = coin->transform()->find("Pickup")->gameObject();
    const glm::vec3 at = coin->transform()->position();
    t.placeBike({at.x, at.y - 0.9f + 0.45f, at.z});
    t.frame(3);
    EXPECT_FALSE(coin->activeSelf()) << k;
    EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), 95 + 5 * k);
    EXPECT_EQ(t.gm->coinText->text, str(95 + 5 * k, " +", 5 * k)) << "the balance and this ride's coins";
    // The effect is left behind in the world, shown, and gone 1.5 s later.
    EXPECT_EQ(effect->parentObject(), nullptr);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_LT(glm::distance(effect->transform()->position(), at), 1e-3f);
    auto* sound = effect->getComponent<AudioSource>();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(sound->volume, 0.4f);
    Ref<GameObject> alive(effect);
    t.frame(kSecond + 20);
    EXPECT_TRUE(alive);
    t.frame(20);
    EXPECT_FALSE(alive);
    // Riding through the same spot again pays nothing.
    t.placeBike({at.x, at.y - 0.45f, at.z + 0.5f});
    t.frame(3);
    EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), 95 + 5 * k);
  }
}

TEST(CourseObjectsTest, ACoinTouchedByTwoCollidersInOneStepPaysOnce) {
  TestWorld t(kStep);
  World& w = t.world();
  GameObject* coin = makeObject(w, "Coin", {0, 1, 0});
  auto* trigger = coin->addComponent<SphereCollider>();
  trigger->isTrigger = true;
  trigger->radius = 0.5f;
  coin->addComponent<CoinsCollection>();
  GameObject* rider = makeObject(w, "Rider", {0, 1, 3});
  rider->addComponent<Rigidbody>()->useGravity = false;
  std::vector<Collider*> boxes;
  // Each box reaches from 0.05 to 0.35 on its side, so the two stay apart, and their far corners
  // lie about 0.41 from the middle, inside the coin's radius of 0.5.
  for (float x : {-0.2f, 0.2f}) {
    GameObject* box = makeObject(w, "HitBox", {x, 0, 0}, rider);
    box->setTag("Character");
    auto* c = box->addComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = glm::vec3(0.3f);
    boxes.push_back(c);
  }
  t.frame();
  rider->transform()->setPosition({0, 1, 0});  // both hit boxes inside the coin in the same step
  t.frame(2);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), 5);
  EXPECT_FALSE(coin->activeSelf());
  // A contact still queued for the coin after it paid pays nothing.
  coin->getComponent<CoinsCollection>()->onTriggerEnter(boxes[1]);
  // The direct call goes round the physics, so the switched-off collider cannot be what stops a
  // second payment; the guard has to be in the component itself.
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), 5);
  EXPECT_TRUE(t.log.contains("no pick-up effect", "RIDE"));  // missing effect: paid anyway
}

// ---------------------------------------------------------------- hurdles

// A static hurdle in front of the ridden bicycle, and the bicycle pushed into it.
TEST(CourseObjectsTest, AHurdleHitAddsATenthPerContactPointWhicheverCaseItsTagIs) {
  for (const char* tag : {"Hurdle", "hurdle"}) {
    SCOPED_TRACE(tag);
    RideWorld t;
    t.frame(10);
    GameObject* bike = t.bike();
    const glm::vec3 p = bike->transform()->position();
    GameObject* hurdle = makeStaticBox(t.world(), "TestHurdle", p + glm::vec3(0, 0.1f, 1.6f), {2.0f, 0.8f, 0.3f});
    hurdle->setTag(tag);
    ContactLog* contacts = logContacts(bike);
    bike->getComponent<Rigidbody>()->setVelocity({0, 0, 4});
    // Stops at the first frame with a collision, so the damage is read before later contacts can
    // add to it. At 4 m/s the 1.6 m to the hurdle takes about 0.4 s, well within the 60 frames
    // allowed.
    t.frameUntil([&] { return !contacts->collisions.empty(); }, kSecond);
    ASSERT_FALSE(contacts->collisions.empty());
    int points = 0;
    for (const Collision& c : contacts->collisions) {
      if (c.gameObject.get() == hurdle && c.contactCount > 0) points += c.contactCount;
    }
    ASSERT_GT(points, 0);
    EXPECT_NEAR(t.damage(), 0.1f * static_cast<float>(points), 1e-5f);
    // One of the sound manager's damage clips, on the bicycle's own source.
    EXPECT_EQ(bike->getComponent<AudioSource>()->oneShotCount(), 1u);
  }
}

// A body with two solid colliders dropped flat onto a hurdle: two collisions
// in one step, one hit.
TEST(CourseObjectsTest, AHurdleTouchedByTwoCollidersInOneStepHitsOnce) {
  TestWorld t(kStep);
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Meter", "components": [{"type": "RectTransform"},
        {"type": "Image", "imageType": "Filled", "fillAmount": 0}]}]},
    {"name": "GameManager", "components": [{"type": "GameManager", "healthBar": "Canvas/Meter#Image", "levelTime": 600}]}
  ]})"));
  World& w = t.world();
  GameObject* hurdle = makeStaticBox(w, "Hurdle", {0, 0, 0}, {4, 0.5f, 1});
  hurdle->setTag("Hurdle");
  GameObject* rider = makeObject(w, "Rider", {0, 0.5f, 0});
  rider->addComponent<Rigidbody>();
  // The wheels sit at equal distances either side of a level body, above a hurdle 4 wide, so both
  // come down on it in the same step.
  for (float x : {-1.0f, 1.0f})
    makeObject(w, "Wheel", {x, 0, 0}, rider)->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  rider->addComponent<PlayerHit>();
  ContactLog* contacts = logContacts(rider);
  framesUntil(
      t, [&] { return !contacts->collisions.empty(); }, 50);
  ASSERT_EQ(contacts->collisions.size(), 2u);  // both wheels, same step
  auto* gm = t.find("GameManager")->getComponent<GameManager>();
  // Only the first collision's points count: with 4 points under each wheel the meter reads 0.4,
  // not 0.8.
  EXPECT_NEAR(gm->healthBar->fillAmount(), 0.1f * static_cast<float>(contacts->collisions[0].contactCount), 1e-5f);
}

// ---------------------------------------------------------------- thrown objects

// A thrower holding a stone, the rider (with an audio source for the
// thrower's hit sound), the sound manager with its damage clips, and the
// damage meter.
struct ThrowWorld : TestWorld {
  // Loads the scene and looks up the parts the tests use. Without a thrower the Thrower object
  // stays, with an empty component list, so the stone's path still resolves and only the
  // CharacterAI is gone. The load is checked with EXPECT because a fatal ASSERT cannot be used in
  // a constructor.
  explicit ThrowWorld(bool withThrower = true) : TestWorld(kStep) {
    EXPECT_TRUE(loadSceneText(str(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Meter", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled", "fillAmount": 0}]}]},
      {"name": "GameManager", "components": [{"type": "GameManager", "healthBar": "Canvas/Meter#Image", "levelTime": 600}]},
      {"name": "Audio", "components": [{"type": "AudioSource", "playOnAwake": false},
        {"type": "SoundsManager", "damageClip": ["asset:sounds/sfx/hurt_oof.ogg"]}]},
      {"name": "Rider", "tag": "Player", "components": [{"type": "AudioSource", "playOnAwake": false}]},
      {"name": "Ground", "tag": "Ground"},
      {"name": "Thrower", "components": [)",
                                  withThrower ? R"({"type": "CharacterAI"})" : "", R"(],
       "children": [{"name": "Hand", "children": [{"name": "Stone",
        "components": [{"type": "MeshRenderer", "mesh": "sphere"}, {"type": "SphereCollider"}, {"type": "ObjectToBeHit"}],
        "children": [
          {"name": "Impact", "active": false, "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
          {"name": "Shard1", "active": false}, {"name": "Shard2", "active": false}]}]}]}
    ]})")));
    frame();
    stone = find("Thrower/Hand/Stone");
    hit = stone->getComponent<ObjectToBeHit>();
    gm = find("GameManager")->getComponent<GameManager>();
    riderSound = find("Rider")->getComponent<AudioSource>();
  }
  // Builds a contact by hand from the touched object and a point count, so a test can give
  // onCollisionEnter an exact number of points without a physics step. The name must be that of an
  // object in the scene.
  Collision contactWith(const char* other, int points) {
    Collision c;
    c.gameObject = find(other);
    c.contactCount = points;
    return c;
  }
  GameObject* stone = nullptr;
  ObjectToBeHit* hit = nullptr;
  GameManager* gm = nullptr;
  AudioSource* riderSound = nullptr;
};

TEST(CourseObjectsTest, AThrownObjectHitsOnceThenShowsItsImpactAndGoesHalfASecondLater) {
  struct Case {
    const char* other;
    int points;
    float damage;
    bool rider;
  };
  for (const Case& c : {Case{"Rider", 1, 0.01f, true}, Case{"Rider", 3, 0.03f, true}, Case{"Ground", 2, 0.0f, false}}) {
    SCOPED_TRACE(str(c.other, " ", c.points));
    ThrowWorld t;
    EXPECT_TRUE(t.log.contains("thrown by Thrower", "RIDE"));
    Ref<GameObject> thrower(t.find("Thrower"));
    // Two contacts queued in the same step: the second does nothing.
    t.hit->onCollisionEnter(t.contactWith(c.other, c.points));
    t.hit->onCollisionEnter(t.contactWith("Rider", 5));
    // Had the second contact counted, its 5 points would have added 0.05: the one-point case would
    // read 0.06 and the ground case 0.05.
    EXPECT_NEAR(t.gm->healthBar->fillAmount(), c.damage, 1e-6f);
    // A hit: the thrower celebrates with one damage clip on the rider.
    EXPECT_EQ(t.riderSound->oneShotCount(), c.rider ? 1u : 0u);
    GameObject* impact = t.stone->transform()->child(0)->gameObject();
    EXPECT_TRUE(impact->activeSelf());
    EXPECT_TRUE(impact->getComponent<ParticleSystem>()->isPlaying());
    EXPECT_TRUE(t.stone->transform()->child(1)->gameObject()->activeSelf());
    EXPECT_TRUE(t.stone->transform()->child(2)->gameObject()->activeSelf());
    // The stone hides by disabling its renderer and collider but stays active, because the impact
    // and the shards are its children and would vanish with it.
    EXPECT_FALSE(t.stone->getComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(t.stone->getComponent<SphereCollider>()->enabled());
    Ref<GameObject> stone(t.stone);
    t.runSeconds(0.46);
    EXPECT_TRUE(stone);
    t.runSeconds(0.06);
    EXPECT_FALSE(stone);
    // A miss: the thrower goes back to idle and leaves 10 s after the impact.
    t.runSeconds(9.6);
    // By now 0.46 + 0.06 + 9.6 = 10.12 s have passed, just over the 10 s after which a thrower
    // that missed is gone. One that hit must still be there.
    EXPECT_EQ(static_cast<bool>(thrower), c.rider);
  }
}

TEST(CourseObjectsTest, AThrownObjectWithoutItsThrowerStillDamagesAndGoes) {
  ThrowWorld t(/*withThrower=*/false);
  EXPECT_TRUE(t.log.contains("no CharacterAI among its parents", "RIDE"));
  t.hit->onCollisionEnter(t.contactWith("Rider", 2));
  // The lack of a thrower is logged twice, first when the stone looks for one and again when the
  // hit wants one to celebrate. Neither stops the damage.
  EXPECT_TRUE(t.log.contains("no thrower to PlayVictoryAnimations", "CONFIG"));
  EXPECT_NEAR(t.gm->healthBar->fillAmount(), 0.02f, 1e-6f);
  Ref<GameObject> stone(t.stone);
  t.runSeconds(0.6);
  EXPECT_FALSE(stone);
}

// ---------------------------------------------------------------- ground probe

TEST(CourseObjectsTest, TheGroundProbeSeesGroundUnderTheStandingBicycleOnly) {
  RideWorld t;
  t.frame(20);
  auto* probe = t.bike()->getComponentInChildren<JumpHandler>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(JumpHandler::Instance.get(), probe);
  EXPECT_TRUE(probe->onGround);
  t.placeBike(t.bike()->transform()->position() + glm::vec3(0, 3, 0));
  t.frame(2);
  // In two frames the bicycle can fall only a little, so it is still about 3 m up when the flag is
  // read.
  EXPECT_FALSE(probe->onGround);
}

// ---------------------------------------------------------------- props

TEST(CourseObjectsTest, TheMoverStepsAtMostSpeedLandsOnTheEndTurnsNextFrameAndStopsWhilePaused) {
  TestWorld t;
  World& w = t.world();
  GameObject* a = makeObject(w, "A", {0, 0, 0});
  GameObject* b = makeObject(w, "B", {1, 5, 7});  // only x counts
  GameObject* prop = makeObject(w, "Prop", {0, 2, 3});
  auto* mover = prop->addComponent<ToAndFromMotion>();
  mover->pointA = a->transform();
  mover->pointB = b->transform();
  mover->speed = 0.3f;  // per frame at 60 frames per second: these frames are 1/60 s
  std::vector<float> xs;
  for (int i = 0; i < 8; ++i) {
    t.frame();
    xs.push_back(prop->transform()->position().x);
  }
  const std::vector<float> expected = {0.3f, 0.6f, 0.90000004f, 1.0f, 1.0f, 0.7f, 0.4f, 0.100000024f};
  ASSERT_EQ(xs.size(), expected.size());
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-6f) << i;
  EXPECT_EQ(xs[3], 1.0f);  // exactly on the end point
  EXPECT_EQ(mover->pointBPosition, glm::vec3(1, 0, 0));
  EXPECT_EQ(prop->transform()->position().y, 2.0f);
  EXPECT_EQ(prop->transform()->position().z, 3.0f);
  // Paused (time scale 1e-7): the course stands still, the mover with it.
  Time::setTimeScale(1e-7f);
  const float before = prop->transform()->position().x;
  t.frame(60);
  EXPECT_NEAR(prop->transform()->position().x, before, 1e-5f);
}

// The same second of game time moves the mover as far at 30, 60 or 144
// frames per second: its pace does not follow the display.
TEST(CourseObjectsTest, TheMoverKeepsItsPaceWhateverTheFrameRate) {
  for (double fps : {30.0, 60.0, 144.0}) {
    SCOPED_TRACE(fps);
    TestWorld t(1.0 / fps);
    World& w = t.world();
    GameObject* a = makeObject(w, "A", {0, 0, 0});
    GameObject* b = makeObject(w, "B", {100, 0, 0});
    GameObject* prop = makeObject(w, "Prop", {0, 0, 0});
    auto* mover = prop->addComponent<ToAndFromMotion>();
    mover->pointA = a->transform();
    mover->pointB = b->transform();
    mover->speed = 0.05f;
    t.frame(static_cast<int>(fps));  // one game second
    // 60 steps of 0.05 m at 60 fps: 3 m a second at every frame rate.
    EXPECT_NEAR(prop->transform()->position().x, 3.0f, 1e-3f);
  }
}

// A mover on a bend slides along the line between its end points (the
// track's across direction there), reaching each end exactly and turning.
TEST(CourseObjectsTest, AMoverAlongItsLineCrossesTheBentTrackBetweenItsEnds) {
  TestWorld t;
  World& w = t.world();
  const glm::vec3 from(2, 1, 10), to(5, 1, 6);  // 5 m apart, across a track heading ~37 degrees
  GameObject* a = makeObject(w, "A", from);
  GameObject* b = makeObject(w, "B", to);
  GameObject* prop = makeObject(w, "Prop", from);
  auto* mover = prop->addComponent<ToAndFromMotion>();
  mover->pointA = a->transform();
  mover->pointB = b->transform();
  mover->alongLine = true;
  mover->speed = 0.5f;
  auto onLine = [&](const glm::vec3& p) {
    const float u = glm::dot(p - from, to - from) / 25.0f;
    return glm::length(from + (to - from) * u - p) < 1e-4f && u >= 0.0f && u <= 1.0f;
  };
  int frames = 0;
  while (prop->transform()->position() != to && frames < 20) {
    t.frame();
    ++frames;
    EXPECT_TRUE(onLine(prop->transform()->position())) << frames;
  }
  // 5 m at 0.5 m a frame, the last step landing exactly on B.
  EXPECT_GE(frames, 10);
  EXPECT_LE(frames, 11);
  ASSERT_EQ(prop->transform()->position(), to);
  t.frame(2);  // the turn, then a step back toward A
  EXPECT_FALSE(mover->isRight);
  EXPECT_TRUE(onLine(prop->transform()->position()));
  EXPECT_NEAR(glm::length(prop->transform()->position() - to), 0.5f, 1e-4f);
}

TEST(CourseObjectsTest, TheSpinnerTurnsBySpeedPerGameSecondAndStopsWhilePaused) {
  TestWorld t;
  GameObject* prop = makeObject(t.world(), "Prop", {0, 0, 0});
  auto* spin = prop->addComponent<Rotation>();
  spin->speed = 90.0f;
  spin->axis = Rotation::Axis::X;
  t.runSeconds(1.0);
  const glm::quat q = prop->transform()->rotation();
  EXPECT_NEAR(glm::degrees(glm::angle(q)), 90.0f, 1.6f);  // 1 s of frames, ±1 frame
  EXPECT_NEAR(std::fabs(glm::axis(q).x), 1.0f, 1e-4f);
  Time::setTimeScale(1e-7f);
  t.frame(120);
  // Two seconds of frames at this time scale add about 0.00002 degrees, far below the tolerance.
  EXPECT_NEAR(glm::degrees(glm::angle(prop->transform()->rotation() * glm::inverse(q))), 0.0f, 1e-3f);
}

TEST(CourseObjectsTest, TheOrbitCameraTakesOverLooksAtTheBicycleAndCirclesItInGameTime) {
  RideWorld t;
  auto* rig = t.world().findObjectOfType<camSwitcher>();
  ASSERT_TRUE(rig->enabled());
  const glm::vec3 bike = t.bike()->transform()->position();
  GameObject* cam = t.world().createObject("Orbit");
  cam->setActive(false);
  cam->transform()->setPosition(bike + glm::vec3(8, 3, 0));
  auto* orbit = cam->addComponent<CameraClass>();
  cam->setActive(true);
  // No frame has run since the camera was switched on, so the rig, the link and the view are all
  // dealt with during activation.
  EXPECT_FALSE(rig->enabled());
  EXPECT_EQ(orbit->linkToBike.get(), t.bike()->getComponent<bicycle_code>());
  const glm::vec3 toBike = glm::normalize(t.bike()->transform()->position() - cam->transform()->position());
  EXPECT_GT(glm::dot(cam->transform()->forward(), toBike), 0.999f);
  // The camera's direction from the bicycle, seen from above, in degrees from +z towards +x. The
  // offset (8, 3, 0) therefore starts at 90.
  auto bearing = [&] {
    glm::vec3 d = cam->transform()->position() - t.bike()->transform()->position();
    return glm::degrees(std::atan2(d.x, d.z));
  };
  const float before = bearing();
  t.runSeconds(1.0);
  // From 90 the bearing goes to about 63 or 117, depending on the direction. Neither crosses the
  // jump at 180 degrees, so a plain difference is enough.
  EXPECT_NEAR(std::fabs(bearing() - before), 27.0f, 1.0f);
  const float paused = bearing();
  t.gm->GamePause();
  t.frame(60);
  EXPECT_NEAR(bearing(), paused, 1e-3f);
}

TEST(CourseObjectsTest, AnOrbitCameraSwitchedOnBeforeTheBicycleFindsItWhenItComes) {
  RideWorld t;
  GameObject* bike = t.bike();
  bike->setActive(false);  // as while the level is switched on, before the ride start places the bicycle
  GameObject* cam = t.world().createObject("Orbit");
  cam->setActive(false);
  cam->transform()->setPosition(bike->transform()->position() + glm::vec3(8, 3, 0));
  auto* orbit = cam->addComponent<CameraClass>();
  cam->setActive(true);
  EXPECT_FALSE(orbit->linkToBike);
  t.frame();
  bike->setActive(true);
  // One frame after the bicycle comes on must be enough, so a camera whose first search found
  // nothing has to search again by itself.
  t.frame();
  ASSERT_EQ(orbit->linkToBike.get(), bike->getComponent<bicycle_code>());
  const glm::vec3 toBike = glm::normalize(bike->transform()->position() - cam->transform()->position());
  EXPECT_GT(glm::dot(cam->transform()->forward(), toBike), 0.99f);
}

}  // namespace
}  // namespace fw::test
