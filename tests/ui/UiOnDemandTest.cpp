// The UI under frames on demand (deterministic 1/60 s frames, drawing on): a running tween has
// every frame drawn until it ends, also one that a routine starts at its deadline; a field being
// edited wakes the screen only for its caret's blinks; the layout and draw list are kept until
// something drawn changes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiFixture.h"
#include "engine/core/FrameDemand.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Tween.h"

namespace {

const char* kScreen = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [{"type": "UiRect", "size": [600, 100]}, {"type": "Text", "text": "Hello"}]},
    {"name": "Card", "components": [{"type": "UiRect", "anchor": [0.5, 0.3], "size": [300, 200]},
                                    {"type": "Panel", "color": "#336699"}]},
    {"name": "Name", "components": [{"type": "UiRect", "anchor": [0.5, 0.8], "size": [740, 120]},
                                    {"type": "TextInput", "placeholder": "Your name"}]}
  ]}
]})";

class UiOnDemandTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        rt.setRendering(true);
        build(kScreen);
        settle();
    }
    /// Runs frames on demand until the screen is still (a few frames at most).
    void settle() {
        for (int i = 0; i < 10 && rt.frameDemand().changing; ++i) run(1);
        ASSERT_FALSE(rt.frameDemand().changing);
    }
    /// Runs `n` frames on demand; the frames drawn.
    std::vector<long> run(int n) {
        std::vector<long> drawn;
        for (int i = 0; i < n; ++i)
            if (engine::runFrameOnDemand(rt, engine::Time::kHeadlessFrame)) drawn.push_back(long(rt.time().frame));
        return drawn;
    }
    long frame() const { return long(rt.time().frame); }
};

TEST_F(UiOnDemandTest, ATweenHasEveryFrameDrawnUntilItEnds) {
    EXPECT_TRUE(run(30).empty());
    const long first = frame() + 1;
    engine::Tween::scale(obj("Card"), engine::Vec3(1.5f), 0.5f, engine::Ease::OutQuad);
    EXPECT_TRUE(rt.frameDemand().changing);
    const std::vector<long> drawn = run(60);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), first);
    // Every frame from the tween's first to its last (30 frames, and the two after it), none later.
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], first + long(i));
    EXPECT_GE(drawn.size(), 30u);
    EXPECT_LE(drawn.size(), 34u);
    EXPECT_FLOAT_EQ(obj("Card").localScale().x, 1.5f);
    EXPECT_FALSE(rt.frameDemand().changing);
}

TEST_F(UiOnDemandTest, ATweenStartedAtARoutinesDeadlineIsDrawnFromItsFirstStep) {
    struct Delayed : engine::Component {
        long resumedOn = -1;
        engine::Routine growAfter(float seconds) {
            co_await engine::WaitSeconds{seconds};
            resumedOn = long(runtime().time().frame);
            engine::Tween::scale(object(), engine::Vec3(2.0f), 0.25f, engine::Ease::Linear);
        }
    };
    auto* delayed = obj("Card").addComponent<Delayed>();
    settle();
    EXPECT_TRUE(run(10).empty());
    delayed->startRoutine(delayed->growAfter(0.5f));
    const engine::FrameDemand d = rt.frameDemand();
    EXPECT_FALSE(d.changing);
    EXPECT_NEAR(d.deadline, rt.time().time + 0.5, 1e-9);
    const std::vector<long> drawn = run(60);
    ASSERT_GT(delayed->resumedOn, 0);
    ASSERT_FALSE(drawn.empty());
    // Nothing is drawn while the routine waits; the tween's first step (the frame after the one
    // that started it) is the first frame drawn, and its frames follow one after another.
    EXPECT_EQ(drawn.front(), delayed->resumedOn + 1);
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], drawn.front() + long(i));
    EXPECT_GE(drawn.size(), 15u);
    EXPECT_FLOAT_EQ(obj("Card").localScale().x, 2.0f);
}

TEST_F(UiOnDemandTest, AFieldBeingEditedWakesTheScreenForItsCaretOnly) {
    ASSERT_TRUE(ui->tap(obj("Name")));
    run(5);
    ASSERT_TRUE(obj("Name").getComponent<engine::TextInput>()->focused());
    settle();
    // Two seconds: the caret shows and hides four times, and only those frames are drawn.
    const double start = rt.time().time;
    const std::vector<long> drawn = run(120);
    EXPECT_GE(drawn.size(), 4u);
    EXPECT_LE(drawn.size(), 5u);
    for (long f : drawn) {
        const double t = double(f) * engine::Time::kHeadlessFrame;
        const double sinceBlink = std::remainder(t, engine::UiSystem::kCaretHalfPeriod);
        EXPECT_GT(sinceBlink, -1e-6) << "frame " << f << " is not a blink (t " << t << ")";
        EXPECT_LT(sinceBlink, engine::Time::kHeadlessFrame) << "frame " << f << " is not a blink (t " << t << ")";
        EXPECT_GT(t, start);
    }
}

TEST_F(UiOnDemandTest, TheDrawListIsKeptUntilSomethingDrawnChanges) {
    const unsigned long built = ui->drawListVersion();
    rt.planDraw(true);  // a frame drawn with nothing changed (an exposed window)
    rt.frame(engine::Time::kHeadlessFrame);
    EXPECT_TRUE(rt.lastFrameDrawn());
    EXPECT_EQ(ui->drawListVersion(), built);

    obj("Title").getComponent<engine::Text>()->setText("Hello again");
    const std::vector<long> drawn = run(1);
    EXPECT_EQ(drawn.size(), 1u);
    EXPECT_EQ(ui->drawListVersion(), built + 1);
    bool found = false;
    for (const auto& c : ui->drawList().commands)
        found |= c.kind == engine::UiDrawCommand::Kind::Text && c.text.text == "Hello again";
    EXPECT_TRUE(found);
}

}  // namespace
