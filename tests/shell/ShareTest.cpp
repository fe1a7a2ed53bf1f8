// Sharing and rating from the menu's share component.
#include "engine/core/Platform.h"
#include "engine/services/PhoneBridge.h"
#include "engine/services/ShareService.h"
#include "game/services/Share.h"
#include "tests/shell/AppRoad.h"

// Drives the menu scene's Share component and checks what reaches the share service's sheet list,
// the clipboard or the headless platform's list of opened addresses. SetUp stores result_gdpr,
// loads the menu and looks the component up; its fatal assert keeps a test body from running with
// a null share. The sharing tests run frames between the tap and the final check, because a share
// takes effect during a later frame, whereas RateUs is checked straight after the call.
class Sharing : public AppRoad {
protected:
    void SetUp() override {
        AppRoad::SetUp();
        setUpRun().settings().setInt("result_gdpr", 1);
        rt().loadSceneNow("Menu");
        rt().runFrames(1);
        share = rt().findComponent<Share>();
        ASSERT_NE(share, nullptr);
    }
    const std::vector<engine::ShareSheet>& sheets() { return rt().service<engine::ShareService>().sheets(); }
    Share* share = nullptr;
};

TEST_F(Sharing, AndroidIntentOpensAChooserWithTheSameMessage) {
    share->OnAndroidTextSharingClick();
    EXPECT_TRUE(sheets().empty());
    rt().runFrames(1);
    ASSERT_EQ(sheets().size(), 1u);
    EXPECT_EQ(sheets()[0].via, "intent");
    EXPECT_EQ(sheets()[0].title, "Share Via");
    EXPECT_EQ(sheets()[0].subject, "Install this amazing Game");
    EXPECT_EQ(sheets()[0].text, "https://play.google.com/store/apps/details?id=com.getaway.game");
}

TEST_F(Sharing, OnTheDesktopTheMessageLandsOnTheClipboardAfterTheFrame) {
    share->TouchShare();
    EXPECT_EQ(rt().platform().clipboard(), "");
    rt().runFrames(1);
    EXPECT_EQ(rt().platform().clipboard(),
              "Install this amazing Game\nhttps://play.google.com/store/apps/details?id=com.getaway.game");
}

// The flag is cleared before the tap, and two frames run where a successful share needs one, so a
// sheet arriving a frame late would still fail the test.
TEST_F(Sharing, WithoutACurrentActivityTheIntentEndsQuietly) {
    rt().service<engine::PhoneBridge>().activityAvailable = false;
    share->OnAndroidTextSharingClick();
    rt().runFrames(2);
    EXPECT_TRUE(sheets().empty());
    EXPECT_FALSE(active("NotificationPopup")) << "the player is told nothing";
}

// Requests made within one frame are neither merged nor dropped.
TEST_F(Sharing, TwoTapsInOneFrameAskForTwoSheets) {
    share->TouchShare();
    share->TouchShare();
    rt().runFrames(1);
    EXPECT_EQ(sheets().size(), 2u);
}

TEST_F(Sharing, OtherPlatformSharesNothing) {
    share->OniOSTextSharingClick();
    rt().runFrames(2);
    EXPECT_TRUE(sheets().empty());
}

TEST_F(Sharing, RateUsOpensTheStorePageOfThePackage) {
    share->RateUs();
    auto* device = dynamic_cast<engine::HeadlessPlatform*>(&rt().platform());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->opened, std::vector<std::string>{"market://details?id=com.getaway.game"});
}
