// The popups' own rules: trimming a typed name, the change-name notification, the animation.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/UiModule.h"
#include "game/ranking/NamePopup.h"
#include "game/ranking/NotificationPopup.h"

// Spaces inside a name stay, even double ones. White space outside ASCII takes several bytes in
// UTF-8 and must go as a whole character, while the bytes of a letter such as \xc3\xab must
// survive.
TEST(NameTrimming, RemovesWhiteSpaceAtBothEndsOnly) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"Zed", "Zed"},
        {"  Zed  ", "Zed"},
        {"\t\n Zed \r\n", "Zed"},
        {"Road  Runner", "Road  Runner"},
        {"   ", ""},
        {"", ""},
        {"\xc2\xa0Zed\xe3\x80\x80", "Zed"},       // no-break space, ideographic space
        {"\xe2\x80\x83" "Zo\xc3\xab", "Zo\xc3\xab"},  // em space before, a letter with diaeresis kept
    };
    for (const Case& c : cases) EXPECT_EQ(NamePopup::trimWhiteSpace(c.typed), c.stored) << '"' << c.typed << '"';
}

namespace {
struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void heard() { calls->push_back(name); }
};
// Both listeners append to one shared list, so its contents give the order of the calls as well as
// who was called. The list must be set before heard() runs.
struct ListenerComponent : engine::Component {
    std::vector<std::string>* calls = nullptr;
    std::string name;
    void heard() { calls->push_back(name); }
};
}  // namespace

// The size starts at 1 for the default handler, rises to 3 with a and b, and drops to 2 when a is
// removed. The second removal finds no match and changes nothing.
TEST(ChangeNameNotification, RunsHandlersInOrderAndRemovesByTargetAndOperation) {
    engine::Runtime rt;
    std::vector<std::string> calls;
    auto* a = rt.createObject("A")->addComponent<ListenerComponent>();
    auto* b = rt.createObject("B")->addComponent<ListenerComponent>();
    a->calls = b->calls = &calls;
    a->name = "a";
    b->name = "b";
    Notification n;
    n.invoke();  // the empty default handler
    EXPECT_EQ(n.size(), 1u);
    n.add(a, &ListenerComponent::heard);
    n.add(b, &ListenerComponent::heard);
    n.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    n.remove(a, &ListenerComponent::heard);
    n.remove(a, &ListenerComponent::heard);  // nothing left to remove
    calls.clear();
    n.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EXPECT_EQ(n.size(), 2u);

    // A listener whose object is gone is skipped.
    rt.destroy(&b->object());
    // A frame passes after destroy() before the handlers are invoked again, and b's handler has
    // not been removed by hand.
    rt.runFrames(1);
    calls.clear();
    n.invoke();
    EXPECT_TRUE(calls.empty());
}

class PopupAnimation : public ::testing::Test {
protected:
    // The popup starts inactive, so a test that finds it active knows ShowInfo did that. The
    // component sits on the root but scales the child panel, which lets the tests tell the two
    // objects apart.
    void SetUp() override {
        engine::installUi(rt);
        root = rt.createObject("Message", nullptr, false);
        root->setActiveBeforeAwake(false);
        panel = rt.createObject("Panel", root, false);
        popup = root->addComponent<NotificationPopup>();
        popup->popup = panel;
    }
    engine::Runtime rt;
    engine::Object* root = nullptr;
    engine::Object* panel = nullptr;
    NotificationPopup* popup = nullptr;
};

// Thirty frames make up the half second. The scale is sampled after each one because the
// overshoot, between 1.05 and 1.11, is gone by the last frame, where the scale is back at exactly
// 1.
TEST_F(PopupAnimation, OpensFromNothingOvershootsAndSettlesAtFullSizeInHalfASecond) {
    popup->ShowInfo("hello");
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(panel->localScale(), engine::Vec3(0.0f));
    float largest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        rt.runFrames(1);
        largest = std::max(largest, panel->localScale().x);
    }
    EXPECT_GT(largest, 1.05f);
    EXPECT_LT(largest, 1.11f);
    EXPECT_FLOAT_EQ(panel->localScale().x, 1.0f);
    EXPECT_EQ(panel->localScale(), engine::Vec3(1.0f));
}

// The first 0.6 s lets the half-second opening finish. Closing takes 0.2 s, or 12 frames: after 11
// the root is still active, and after 13 it is gone, which leaves a frame of tolerance on either
// side.
TEST_F(PopupAnimation, ClosingDeactivatesTheOwnObjectAfterAFifthOfASecond) {
    popup->ShowInfo("hello");
    rt.runSeconds(0.6);
    popup->TouchOkie();
    EXPECT_TRUE(root->activeSelf());
    rt.runFrames(11);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(panel->activeSelf()) << "the own object goes, not the panel";
    rt.runFrames(2);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(panel->localScale(), engine::Vec3(0.0f));
}

// An opening sets the panel's scale to zero at once, so a scale of 1 straight after the second
// call, with no frame in between, shows that none began.
TEST_F(PopupAnimation, ShowInfoWhileOpenOnlyChangesTheText) {
    popup->ShowInfo("first");
    rt.runSeconds(0.6);
    popup->ShowInfo("second");
    EXPECT_EQ(panel->localScale(), engine::Vec3(1.0f)) << "no new opening";
}
