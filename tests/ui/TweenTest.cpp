/*
 * Checks the easing curves as plain functions of time, then tweens that change an object's scale
 * or position, or a panel's colour, as frames run. A tween is started by a static call and
 * advanced by the runtime, 1/60 s per frame, so the tests count frames: 30 of them are 0.5 s. End
 * values are compared for exact equality, since a tween must land on its target and not merely
 * near it. Completions are counted or recorded to show when they run and that they do not run
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Tween.h"

using engine::Ease;
using engine::Tween;
using engine::Vec3;

namespace {

// Listed by hand: a curve added to Ease is covered by the end-point test once it is added here
// too.
const Ease kAllEases[] = {Ease::Linear,    Ease::InQuad,  Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                          Ease::OutCubic,  Ease::InOutCubic, Ease::InBack, Ease::OutBack, Ease::InExpo,
                          Ease::OutExpo,   Ease::OutElastic, Ease::OutBounce};

TEST(EaseCurves, EveryCurveStartsAtZeroAndEndsAtExactlyOne) {
    for (Ease e : kAllEases) {
        EXPECT_EQ(engine::evaluate(e, 0.0f), 0.0f) << int(e);
        EXPECT_EQ(engine::evaluate(e, 1.0f), 1.0f) << int(e);
        EXPECT_EQ(engine::evaluate(e, 2.0f), 1.0f) << "time past the end is clamped, " << int(e);
    }
}

// Values worked out from the formulas. For in-back at 0.5: 2.70158 * 0.125 - 1.70158 * 0.25 =
// -0.0876975, below zero because the curve first pulls back.
TEST(EaseCurves, KeyPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        // out-back with s = 1.70158 peaks at 1.1 at t = 0.58
        {Ease::OutBack, 0.58f, 1.1f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutExpo, 0.5f, 1.0f - 1.0f / 32.0f},
        {Ease::InExpo, 0.5f, 1.0f / 32.0f},
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) EXPECT_NEAR(engine::evaluate(c.ease, c.t), c.expected, 1e-4f) << int(c.ease);
}

TEST(EaseCurves, OutExpoJustBeforeTheEndIsShortOfOne) {
    // The formula alone would give 1 - 2^-10 at t = 1; the curve must still land on exactly 1.
    EXPECT_LT(engine::evaluate(Ease::OutExpo, 0.999f), 0.9991f);
}

class TweenTest : public uitest::UiFixture {
protected:
    // Created at first use and shared within a test; the runtime owns the object.
    engine::Object* target() {
        if (!target_) target_ = rt.createObject("Popup");
        return target_;
    }
    engine::Object* target_ = nullptr;
};

TEST_F(TweenTest, OpeningPopupOvershootsToAboutOnePointOneAndEndsAtExactlyOne) {
    engine::Object* p = target();
    p->setLocalScale(Vec3(0.0f));
    int completions = 0;
    Tween::scale(*p, Vec3(1.0f), 0.5f, Ease::OutBack, [&] { ++completions; });
    const double start = rt.time().time;
    float peak = 0.0f;
    double peakAt = 0.0;
    for (int i = 0; i < 30; ++i) {
        rt.runFrames(1);
        const Vec3 s = p->localScale();
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.x, s.z);
        if (s.x > peak) {
            peak = s.x;
            peakAt = rt.time().time - start;
        }
        // The completion is due on the 30th frame, i == 29, so that one is left out.
        if (i < 29) {
            EXPECT_EQ(completions, 0) << "frame " << i;
        }
    }
    EXPECT_NEAR(peak, 1.1f, 0.005f);
    // The curve peaks at 0.58 of 0.5 s, which is 0.29 s. Frames fall at about 0.283 and 0.3 s, so
    // one frame of slack is allowed.
    EXPECT_NEAR(peakAt, 0.29, 1.0 / 60.0);
    EXPECT_EQ(p->localScale(), Vec3(1.0f));
    EXPECT_EQ(completions, 1);
    rt.runFrames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(p->localScale(), Vec3(1.0f));
}

TEST_F(TweenTest, ClosingPopupReachesExactlyZeroAtPointTwoSecondsAndCompletesOnce) {
    engine::Object* p = target();
    int completions = 0;
    double completedAt = -1;
    const double start = rt.time().time;
    Tween::scale(*p, Vec3(0.0f), 0.2f, Ease::OutExpo, [&] {
        ++completions;
        completedAt = rt.time().time - start;
    });
    // 0.2 s is 12 frames. After 11 of them out-expo has 2^(-10 * 11/12), about 0.0017, of the way
    // left: small but not zero.
    rt.runFrames(11);
    EXPECT_EQ(completions, 0);
    EXPECT_GT(p->localScale().x, 0.0f);
    EXPECT_LT(p->localScale().x, 0.01f) << "out-expo has nearly arrived well before the end";
    rt.runFrames(1);
    EXPECT_EQ(p->localScale(), Vec3(0.0f));
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(completedAt, 0.2, 1e-9);
    rt.runFrames(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweenOfADestroyedTargetEndsWithoutItsCompletion) {
    engine::Object* p = target();
    bool completed = false;
    Tween::scale(*p, Vec3(2.0f), 0.2f, Ease::Linear, [&] { completed = true; });
    rt.runFrames(3);
    rt.destroy(p);
    // Runs well past the 0.2 s end, so a completion that was merely late would show up.
    rt.runFrames(30);
    EXPECT_FALSE(completed);
    EXPECT_EQ(rt.system<engine::TweenSystem>()->runningCount(), 0u);
}

TEST_F(TweenTest, ALaterTweenDoesNotCancelARunningOneAndWritesLast) {
    engine::Object* p = target();
    std::vector<char> done;
    Tween::scale(*p, Vec3(2.0f), 1.0f, Ease::Linear, [&] { done.push_back('A'); });
    rt.runFrames(15);  // 0.25 s
    // B starts from the scale A has reached by now, 1.25, and not from A's start or target.
    Tween::scale(*p, Vec3(0.0f), 0.25f, Ease::Linear, [&] { done.push_back('B'); });
    rt.runFrames(6);
    // Both ran this frame; the later one wrote last: 40 % of the way from 1.25 to 0.
    EXPECT_NEAR(p->localScale().x, 1.25f * 0.6f, 1e-4f);
    rt.runFrames(9);  // 0.5 s: B is done
    EXPECT_EQ(done, std::vector<char>{'B'});
    rt.runFrames(1);
    // With B gone, A's own value shows again: 31 of 60 frames on the way from 1 to 2 is about
    // 1.517.
    EXPECT_NEAR(p->localScale().x, 1.0f + 31.0f / 60.0f, 1e-3f) << "A goes on after B ended";
    rt.runFrames(29);  // 1.0 s
    EXPECT_EQ(done, (std::vector<char>{'B', 'A'}));
    EXPECT_EQ(p->localScale(), Vec3(2.0f));
}

TEST_F(TweenTest, ACompletionMayStartTheNextTween) {
    engine::Object* p = target();
    bool second = false;
    Tween::scale(*p, Vec3(0.0f), 0.1f, Ease::OutExpo, [&] {
        // The scale is still 0 after frame 6, so a tween added from a completion takes its first
        // step in the next frame, and this one ends on the 12th.
        Tween::scale(*p, Vec3(1.0f), 0.1f, Ease::Linear, [&] { second = true; });
    });
    rt.runFrames(6);
    EXPECT_EQ(p->localScale(), Vec3(0.0f));
    rt.runFrames(6);
    EXPECT_TRUE(second);
    EXPECT_EQ(p->localScale(), Vec3(1.0f));
}

TEST_F(TweenTest, MoveAndColourTweens) {
    engine::Object* p = target();
    auto* panel = p->addComponent<engine::Panel>();
    // Starts transparent in the target's own colour, so alpha alone changes and stands at 0.5
    // after 15 of 30 frames.
    panel->color = {1, 1, 1, 0};
    Tween::moveLocal(*p, Vec3(10, 0, 0), 0.5f, Ease::Linear);
    Tween::color(*panel, {1, 1, 1, 1}, 0.5f, Ease::Linear);
    rt.runFrames(15);
    EXPECT_NEAR(p->localPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(panel->color.a, 0.5f, 1e-3f);
    rt.runFrames(15);
    EXPECT_EQ(p->localPosition(), Vec3(10, 0, 0));
    EXPECT_EQ(panel->color.a, 1.0f);
}

}  // namespace
