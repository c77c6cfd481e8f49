// The small timing pieces the screens are made of: a button that acts after a pause, a notice that hides
// itself, and the two animator state behaviours.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/motion_services.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/delay_button.h"
#include "game/ui/delay_hide.h"
#include "game/ui/delay_hide_behaviour.h"
#include "game/ui/reset_anime_behaviour.h"

namespace ui_test {
namespace {

// Drives the timing components frame by frame in a bare world and checks the exact frame on which
// each one acts. The world steps at 60 frames a second, so a wait of 0.5 s is 30 steps. googletest
// builds this fixture anew for each test, so no object or pending wait carries over. The behaviour
// tests share one small controller whose Leave state carries the behaviour, and they enter it by
// setting "action" to 1.
class DelayComponents : public ::testing::Test {
protected:
    DelayComponents() {
        world.MakeCurrent();
        engine::AddMotionServices(world);
    }
    engine::World world;
};

TEST_F(DelayComponents, DelayButtonActsOnceAfterItsDelayAndIgnoresClicksMeanwhile) {
    engine::GameObject& object = world.CreateObject("Button");
    engine::RectTransform::Of(object);
    object.AddComponent<engine::Image>();
    auto& button = object.AddComponent<engine::Button>();
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddParameter("action");
    controller->AddState("Idle");
    auto& press = world.CreateObject("Press").AddComponent<engine::Animator>(controller);
    // Nothing here connects this to the Button; being on the same object is enough for a press to
    // reach it.
    auto& delay = object.AddComponent<DelayButton>();
    delay.delay = 0.5f;
    delay.uiAnime = &press;
    int acted = 0;
    delay.onClick.Subscribe([&] { ++acted; });

    button.Press();  // in the frame the button first shows
    EXPECT_TRUE(delay.isDelay);
    EXPECT_EQ(press.GetInteger("action"), 1);
    world.Step(10);
    // Pressed at frame 10. Had this restarted the wait, nothing would have happened by frame 30;
    // had it been queued, the count would reach 2 during the 60 extra frames below.
    button.Press();
    world.Step(19);
    EXPECT_EQ(acted, 0);
    world.Step(1);  // 0.5 s after the first click
    EXPECT_EQ(acted, 1);
    EXPECT_FALSE(delay.isDelay);
    world.Step(60);
    EXPECT_EQ(acted, 1);  // the click during the wait was dropped, not queued

    button.Press();
    world.Step(30);
    EXPECT_EQ(acted, 2);
}

TEST_F(DelayComponents, DelayHideHidesAgainEachTimeItIsShown) {
    engine::GameObject& notice = world.CreateObject("Notice");
    // Inactive while the component is added, so delayTime is already set when the notice is first
    // shown.
    notice.SetActive(false);
    notice.AddComponent<DelayHide>().delayTime = 1;

    notice.SetActive(true);
    world.Step(59);
    EXPECT_TRUE(notice.activeSelf());
    world.Step(1);
    EXPECT_FALSE(notice.activeSelf());

    // Hidden early by someone else and shown again: the wait starts over.
    notice.SetActive(true);
    world.Step(40);
    notice.SetActive(false);
    notice.SetActive(true);
    world.Step(40);
    // This is 80 frames after the first showing but only 40 after the second; a leftover first
    // wait would have hidden the notice at frame 60.
    EXPECT_TRUE(notice.activeSelf());
    world.Step(20);
    EXPECT_FALSE(notice.activeSelf());
}

// A panel whose animator, on "action" 1, enters a state carrying the behaviours under test.
std::shared_ptr<engine::AnimatorController> LeaveController(std::shared_ptr<engine::StateMachineBehaviour> behaviour) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddParameter("action");
    // Starts at 5 so that a behaviour writing 2 makes a visible change.
    c->AddParameter("other", 5);
    c->AddState("Show");
    c->AddState("Leave");
    c->AddTransition("Show", "Leave", "action", 1);
    c->AddBehaviour("Leave", std::move(behaviour));
    return c;
}

TEST_F(DelayComponents, DelayHideBehaviourHidesTheObjectParentCountAboveTheAnimatorAfterItsDelay) {
    engine::GameObject& panel = world.CreateObject("Panel");
    engine::GameObject& inner = world.CreateObject("Inner", &panel);
    engine::GameObject& animated = world.CreateObject("Animated", &inner);
    auto& animator = animated.AddComponent<engine::Animator>(LeaveController(std::make_shared<DelayHideBehaviour>(0.5f, 2)));
    world.Step(2);
    animator.SetInteger("action", 1);
    world.Step(1);
    ASSERT_TRUE(animator.IsInState("Leave"));
    // Counted from the frame that entered Leave: after 29 more the panel is still up, and the 30th
    // completes 0.5 s.
    world.Step(29);
    EXPECT_TRUE(panel.activeSelf());
    world.Step(1);
    EXPECT_FALSE(panel.activeSelf());  // two parents up
    // activeSelf is an object's own flag, so the children still report true under a hidden parent;
    // only the panel itself was switched off.
    EXPECT_TRUE(inner.activeSelf());
    EXPECT_TRUE(animated.activeSelf());
}

TEST_F(DelayComponents, DelayHideBehaviourOfADestroyedPanelEndsQuietly) {
    engine::GameObject& panel = world.CreateObject("Panel");
    auto& animator = world.CreateObject("Animated", &panel)
                         .AddComponent<engine::Animator>(LeaveController(std::make_shared<DelayHideBehaviour>(0.2f, 1)));
    world.Step(2);
    animator.SetInteger("action", 1);
    world.Step(1);
    world.Destroy(panel);
    // The 0.2 s wait is 12 frames, so these 30 run past the moment the pending hide would have
    // reached the destroyed panel.
    world.Step(30);
    EXPECT_EQ(world.Find("Panel"), nullptr);
}

TEST_F(DelayComponents, ResetAnimeBehaviourSetsItsKeyWhenTheStateIsEntered) {
    auto& animator = world.CreateObject("Animated")
                         .AddComponent<engine::Animator>(LeaveController(std::make_shared<ResetAnimeBehaviour>("other", 2)));
    world.Step(2);
    EXPECT_EQ(animator.GetInteger("other"), 5);
    animator.SetInteger("action", 1);
    world.Step(1);
    EXPECT_TRUE(animator.IsInState("Leave"));
    EXPECT_EQ(animator.GetInteger("other"), 2);
    // The default key is "action": entering the state puts the trigger back.
    auto& second = world.CreateObject("Second").AddComponent<engine::Animator>(
        LeaveController(std::make_shared<ResetAnimeBehaviour>()));
    world.Step(2);
    second.SetInteger("action", 1);
    world.Step(1);
    EXPECT_TRUE(second.IsInState("Leave"));
    // Clearing the key does not lead back to Show, because the controller has no transition out of
    // Leave.
    EXPECT_EQ(second.GetInteger("action"), 0);
}

}  // namespace
}  // namespace ui_test
