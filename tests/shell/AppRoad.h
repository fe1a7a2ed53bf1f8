#pragma once
// A whole app run, headless, over the real scene files, in a throw-away data folder that
// survives relaunches within one test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/core/Runtime.h"
#include "engine/services/AppEventsSdk.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/progress/PlayerProfile.h"
#include "game/services/AnalyticsController.h"
#include "game/services/ConsentAndShareModule.h"

class AppRoad : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "getaway-road-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
    }
    void TearDown() override {
        rt_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    /// A new run of the app on the same data folder (the previous run ends first), not yet in
    /// any scene.
    engine::Runtime& setUpRun() {
        if (rt_) rt_->setAppPaused(true);  // what closing the app does: the store is saved
        rt_.reset();
        PlayerProfile::resetClassState();
        AnalyticsController::resetClassState();
        rt_ = std::make_unique<engine::Runtime>();
        getaway::Options options;
        options.headless = true;
        options.dataDir = dataDir_;
        options.language = language;
        getaway::setUpRuntime(*rt_, options);
        if (!rt_->registry().has("GDPR")) installConsentAndShare(*rt_);
        scenes_.clear();
        rt_->trace().setSink([this](const engine::Json& r) {
            if (r.value("kind", "") == "scene") scenes_.push_back(r.value("scene", ""));
        });
        return *rt_;
    }
    /// A launch: a new run that starts in the first scene.
    engine::Runtime& launch() {
        setUpRun();
        rt_->loadSceneNow(getaway::kFirstScene);
        return *rt_;
    }
    engine::Runtime& rt() { return *rt_; }

    /// Runs frames until `scene` is live; false after `maxFrames`.
    bool runUntilScene(const std::string& scene, int maxFrames = 240) {
        for (int i = 0; i < maxFrames; ++i) {
            if (rt_->sceneName() == scene) return true;
            rt_->runFrames(1);
        }
        return rt_->sceneName() == scene;
    }
    /// The launch road up to the menu, answering the consent screen when it shows.
    void reachMenu() {
        launch();
        rt_->runFrames(1);
        if (rt_->sceneName() == "GDPR") {
            click("YesButton");
            click("CloseButton");
        }
        ASSERT_TRUE(runUntilScene("Menu"));
        rt_->runFrames(1);
    }

    engine::Object* object(const std::string& name) {
        engine::Object* o = rt_->findIncludingInactive(name);
        EXPECT_NE(o, nullptr) << "no object '" << name << "' in scene " << rt_->sceneName();
        return o;
    }
    bool active(const std::string& name) {
        engine::Object* o = object(name);
        return o && o->activeInHierarchy();
    }
    std::string textOf(const std::string& name) {
        engine::Object* o = object(name);
        engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
        EXPECT_NE(t, nullptr) << name << " has no Text";
        return t ? t->text() : std::string();
    }
    /// A completed tap on a button, as the player makes it.
    void click(const std::string& name) {
        engine::Object* o = object(name);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(o->activeInHierarchy()) << name << " is not on screen";
        ASSERT_TRUE(rt_->system<engine::UiSystem>()->click(*o)) << name << " is not a button";
    }
    /// App events logged so far under `name`, each one's "Level".
    std::vector<int> loggedLevels(const std::string& name) {
        std::vector<int> levels;
        for (const auto& r : rt_->service<engine::AppEventsSdk>().recordsOf("logAppEvent"))
            if (r.name == name) levels.push_back(r.parameters.get("Level").value_or(-1));
        return levels;
    }

    std::vector<std::string> scenes_;
    /// The texts' language of the next runs ("de"); empty: English, as a fresh runtime has it.
    std::string language;

private:
    std::string dataDir_;
    std::unique_ptr<engine::Runtime> rt_;
};
