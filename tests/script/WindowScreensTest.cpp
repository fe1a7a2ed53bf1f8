// Every screen, drawn in a real window (xvfb-run) at each screen shape the game is made for, read
// back as the player would see it: properties of the picture and of the laid-out interface, never
// stored pixels. The fallback clear colour is magenta, so a screen that forgets its background
// shows it. English is played at every shape, every other text table at a landscape phone and at
// 9:21. Skipped without a display.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "app/App.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/StringTable.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/ConfettiBurst.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/gameplay/YardScenery.h"
#include "script/WindowDisplay.h"

namespace fs = std::filesystem;

namespace {

struct Screen {
    const char* scene;
    int frames;                   ///< frames after the switch before the picture is taken
    const char* popup = nullptr;  ///< opened over the scene on its first frame
};

/// The road through the app in the order a first launch meets it, and the menu's popups; each
/// screen is caught once its entrance has ended (the splash and the loading screen before they
/// hand over, a tenth of a second in).
const Screen kScreens[] = {{"GDPR", 40},       {"AppodealDemo", 3}, {"Menu", 60},
                           {"Menu", 50, "SettingsPopup"}, {"Menu", 50, "NamePopup"},
                           {"LoadGame", 3},    {"Game", 60},        {"GameWin", 90}, {"GameOver", 90}};

/// 9:16, 9:19.5, an old 375 x 667 phone, a 4:3 tablet and a 21:9 landscape window.
const engine::Vec2 kSizes[] = {{540, 960}, {540, 1170}, {375, 667}, {1024, 768}, {1280, 540}};
/// Phones held sideways (844 x 390, 932 x 430) and the narrowest and widest shapes the game is
/// made for (9:21 and 21:9 at a phone's size): where a layout is tightest.
const engine::Vec2 kTightSizes[] = {{844, 390}, {932, 430}, {360, 840}, {840, 360}};
/// The tightest of each way round, where every other language is played: a longer word meets
/// the least room there.
const engine::Vec2 kLanguageSizes[] = {{844, 390}, {360, 840}};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

Picture readPng(const fs::path& file) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
    if (!data) return p;
    p.rgba.assign(data, data + size_t(p.width) * size_t(p.height) * 4);
    stbi_image_free(data);
    return p;
}

long magentaPixels(const Picture& p) {
    long n = 0;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        n += p.rgba[i] > 235 && p.rgba[i + 1] < 20 && p.rgba[i + 2] > 235;
    return n;
}

void walk(const engine::Object& o, const std::function<void(const engine::Object&)>& visit) {
    if (!o.activeInHierarchy() || o.destroyRequested()) return;
    visit(o);
    for (const engine::Object* c : o.children()) walk(*c, visit);
}

bool within(const engine::Object& o, const engine::Object& ancestor) {
    for (const engine::Object* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

/// Confetti is thrown past the window's edges on purpose; it is no part of the layout.
bool confetti(const engine::Object& o) {
    for (const engine::Object* p = &o; p; p = p->parent())
        if (p->getComponent<engine::ConfettiBurst>()) return true;
    return false;
}

/// The nearest ancestor that draws a frame around `o` (a panel or a button), or null.
const engine::Object* frameAround(const engine::Object& o) {
    for (const engine::Object* p = o.parent(); p; p = p->parent())
        if ((p->getComponent<engine::Panel>() || p->getComponent<engine::Button>()) && p->getComponent<engine::UiRect>())
            return p;
    return nullptr;
}

bool underButton(const engine::Object& o) {
    for (const engine::Object* p = o.parent(); p; p = p->parent())
        if (p->getComponent<engine::Button>()) return true;
    return false;
}

/// The least space between two buttons, pixels.
constexpr float kButtonGap = 2.0f;

/// The interface's rules on the screen as laid out now: every element inside the window, buttons
/// at least the minimum touch size, no two controls or texts (a button's own label aside) on top
/// of one another, no two buttons touching, and each control and text inside its panel or button.
void checkInterface(engine::Runtime& rt, engine::Vec2 window) {
    struct Element {
        const engine::Object* object;
        engine::Rect rect;
    };
    std::vector<Element> elements;
    // Draw order, to tell what a popup covers: a press at an element's centre that lands on
    // something drawn after it (a popup's backdrop) means the element is under it.
    std::vector<const engine::Object*> order;
    for (const engine::Object* root : rt.roots()) walk(*root, [&](const engine::Object& o) { order.push_back(&o); });
    const auto drawnAt = [&](const engine::Object* o) { return std::find(order.begin(), order.end(), o) - order.begin(); };
    auto* ui = rt.system<engine::UiSystem>();
    const auto covered = [&](const engine::Object& o, const engine::Rect& r) {
        const engine::Object* hit = ui ? ui->hitTest(r.center()) : nullptr;
        return hit && !within(*hit, o) && !within(o, *hit) && drawnAt(hit) > drawnAt(&o);
    };
    for (const engine::Object* root : rt.roots())
        walk(*root, [&](const engine::Object& o) {
            const auto* ui = o.getComponent<engine::UiRect>();
            if (!ui || confetti(o)) return;
            const engine::Rect r = ui->screenRect();
            if (r.width() <= 0.5f || r.height() <= 0.5f) return;
            EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= window.x + 0.5f && r.max.y <= window.y + 0.5f)
                << o.name() << " leaves the window: " << r.min.x << "," << r.min.y << " to " << r.max.x << ","
                << r.max.y;
            const bool button = o.getComponent<engine::Button>() != nullptr;
            if (button) {
                const engine::Object* top = &o;
                while (top->parent()) top = top->parent();
                const auto* canvas = top->getComponent<engine::Canvas>();
                const float least = canvas ? canvas->minimumTouchSize() : 0.0f;
                EXPECT_GE(std::min(r.width(), r.height()), least - 0.5f) << o.name() << " is smaller than a fingertip";
            }
            // A control or a text stays inside the panel or button it is drawn on; a popup's close
            // badge, centred on its panel's top corner (the left one when the screen reads right to
            // left), stands out of it on purpose.
            if (const engine::Object* frame = frameAround(o); frame && (button || o.getComponent<engine::Text>())) {
                const engine::Rect f = frame->getComponent<engine::UiRect>()->screenRect();
                const auto onCorner = [&](engine::Vec2 corner) {
                    return std::abs(r.center().x - corner.x) < r.width() * 0.5f &&
                           std::abs(r.center().y - corner.y) < r.height() * 0.5f;
                };
                const bool badge = button && (onCorner({f.max.x, f.min.y}) || onCorner({f.min.x, f.min.y}));
                if (f.width() > 0.5f && f.height() > 0.5f && !badge) {
                    EXPECT_TRUE(r.min.x >= f.min.x - 0.5f && r.min.y >= f.min.y - 0.5f && r.max.x <= f.max.x + 0.5f &&
                                r.max.y <= f.max.y + 0.5f)
                        << o.name() << " sticks out of " << frame->name() << ": " << r.min.x << "," << r.min.y << " to "
                        << r.max.x << "," << r.max.y << " in " << f.min.x << "," << f.min.y << " to " << f.max.x << ","
                        << f.max.y;
                }
            }
            if ((button || (o.getComponent<engine::Text>() && !underButton(o))) && !covered(o, r)) elements.push_back({&o, r});
        });
    for (size_t i = 0; i < elements.size(); ++i)
        for (size_t j = i + 1; j < elements.size(); ++j) {
            const Element &a = elements[i], &b = elements[j];
            if (within(*a.object, *b.object) || within(*b.object, *a.object)) continue;
            const engine::Rect both = a.rect.intersect(b.rect);
            EXPECT_LE(both.width() * both.height(), 1.0f) << a.object->name() << " overlaps " << b.object->name();
            // Two buttons that touch read as one: a finger needs the gap to tell them apart.
            if (a.object->getComponent<engine::Button>() && b.object->getComponent<engine::Button>()) {
                const engine::Rect grown{a.rect.min - engine::Vec2(kButtonGap), a.rect.max + engine::Vec2(kButtonGap)};
                const engine::Rect near = grown.intersect(b.rect);
                EXPECT_FALSE(near.width() > 0.0f && near.height() > 0.0f)
                    << a.object->name() << " touches " << b.object->name();
            }
        }
}

/// Every text as drawn fits its box: its lines, at the size they were fitted to, are no taller
/// than the box (the width is fitted by the interface itself).
void checkTexts(engine::Runtime& rt) {
    auto* ui = rt.system<engine::UiSystem>();
    ASSERT_NE(ui, nullptr);
    ui->buildDrawList();
    for (const engine::UiDrawCommand& c : ui->drawList().commands) {
        if (c.kind != engine::UiDrawCommand::Kind::Text || c.text.text.empty()) continue;
        const engine::UiTextCommand& t = c.text;
        const long lines = t.wrap ? 1 + long(std::count(t.text.begin(), t.text.end(), '\n')) : 1;
        EXPECT_LE(float(lines) * t.pixelSize, t.max.y - t.min.y + 1.0f)
            << "\"" << t.text << "\" (" << lines << " lines of " << t.pixelSize << " px) is taller than its "
            << t.max.y - t.min.y << " px box";
    }
}

/// The whole yard of the level being played projects inside the view.
void checkYard(engine::Runtime& rt, engine::Vec2 window) {
    engine::Camera* cam = engine::Camera::main(rt);
    ASSERT_NE(cam, nullptr);
    const engine::Object* scenery = rt.find("Scenery");
    ASSERT_NE(scenery, nullptr);
    const auto* land = scenery->getComponent<YardScenery>();
    ASSERT_NE(land, nullptr);
    engine::Vec3 lo, hi;
    ASSERT_TRUE(land->yardBounds(lo, hi));
    for (int i = 0; i < 4; ++i) {
        const engine::Vec3 corner((i & 1) ? hi.x : lo.x, 0.0f, (i & 2) ? hi.z : lo.z);
        const engine::Vec3 p = cam->worldToScreenPoint(corner);
        EXPECT_TRUE(p.z > 0.0f && p.x >= 0.0f && p.x <= window.x && p.y >= 0.0f && p.y <= window.y)
            << "yard corner " << corner.x << "," << corner.z << " is at " << p.x << "," << p.y;
    }
    EXPECT_GT(land->placedCount(), 0) << "the land around the yard is bare";
}

/// Plays the road through the app in a window of `size` with the texts of `language`, checking
/// each screen as it is caught; the pictures go under `dir`.
void playTheRoad(engine::Vec2 size, const std::string& language, const fs::path& dir) {
    std::ostringstream label;
    label << language << "_" << size.x << "x" << size.y;
    SCOPED_TRACE(label.str());
    getaway::Options options;
    options.dataDir = (dir / label.str()).string();
    options.seed = 3;
    options.language = language;
    engine::Runtime rt;
    rt.log().setEcho(false);
    getaway::setUpRuntime(rt, options);

    engine::WindowOptions w;
    w.width = int(size.x);
    w.height = int(size.y);
    w.vsync = false;
    w.fixedTimestep = true;
    w.fallbackClear = {1.0f, 0.0f, 1.0f, 1.0f};
    size_t step = 0;
    int frames = -1;  // frames into the current screen; -1: its switch is still to be asked for
    std::vector<std::string> taken;
    w.beforeFrame = [&] {
        if (step >= std::size(kScreens)) return false;
        if (frames < 0) {
            rt.loadScene(kScreens[step].scene);
            frames = 0;
            return true;
        }
        ++frames;
        if (frames == 1 && kScreens[step].popup)
            if (engine::Object* popup = rt.findIncludingInactive(kScreens[step].popup)) popup->setActive(true);
        return true;
    };
    w.screenshotRequest = [&]() -> std::string {
        if (step >= std::size(kScreens) || frames != kScreens[step].frames) return {};
        const Screen& s = kScreens[step];
        SCOPED_TRACE(s.scene);
        EXPECT_EQ(rt.sceneName(), s.scene);
        checkInterface(rt, size);
        checkTexts(rt);
        if (std::string(s.scene) == "Game") checkYard(rt, size);
        const std::string file =
            (dir / (label.str() + "_" + s.scene + (s.popup ? std::string("_") + s.popup : "") + ".png")).string();
        taken.push_back(file);
        ++step;
        frames = -1;
        return file;
    };
    rt.loadSceneNow(getaway::kFirstScene);
    engine::runWindowed(rt, w);

    ASSERT_EQ(taken.size(), std::size(kScreens));
    for (const std::string& file : taken) {
        SCOPED_TRACE(file);
        const Picture p = readPng(file);
        ASSERT_EQ(p.width, int(size.x));
        ASSERT_EQ(p.height, int(size.y));
        EXPECT_EQ(magentaPixels(p), 0) << "part of the screen shows no background of its own";
    }
}

}  // namespace

TEST(WindowScreens, EveryScreenAtEveryShapeIsFramedDrawnAndLaidOutForFingers) {
    if (const std::string why = windowDisplayMissing(); !why.empty()) GTEST_SKIP() << why;

    const fs::path dir = fs::temp_directory_path() / ("getaway_window_screens_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const engine::Vec2 size : kSizes) playTheRoad(size, "en", dir);
    for (const engine::Vec2 size : kTightSizes) playTheRoad(size, "en", dir);
    fs::remove_all(dir);
}

// Every text table the game ships, on the shapes where the screens are tightest: a longer word
// in another language must fit its button as the English one does.
TEST(WindowScreens, EveryLanguageFitsTheTightestShapes) {
    if (const std::string why = windowDisplayMissing(); !why.empty()) GTEST_SKIP() << why;

    const std::vector<std::string> languages =
        engine::StringTable::available((fs::path(GETAWAY_ASSETS_DIR) / "locale").string());
    ASSERT_FALSE(languages.empty());
    const fs::path dir = fs::temp_directory_path() / ("getaway_window_languages_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const std::string& language : languages) {
        if (language == "en") continue;  // played at every shape above
        for (const engine::Vec2 size : kLanguageSizes) playTheRoad(size, language, dir);
    }
    fs::remove_all(dir);
}

// A window that changes size while a level is shown (a phone turned, fullscreen switched on) is
// drawn whole at its new size: the anti-aliased target follows the window, so no part of the new
// area is left undrawn.
TEST(WindowScreens, ALevelResizedWhileShownIsDrawnWhole) {
    if (const std::string why = windowDisplayMissing(); !why.empty()) GTEST_SKIP() << why;

    const fs::path dir = fs::temp_directory_path() / ("getaway_window_resize_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    getaway::Options options;
    options.dataDir = (dir / "data").string();
    options.seed = 3;
    engine::Runtime rt;
    rt.log().setEcho(false);
    getaway::setUpRuntime(rt, options);

    const engine::Vec2 before(540, 960), after(720, 1280);
    engine::WindowOptions w;
    w.width = int(before.x);
    w.height = int(before.y);
    w.vsync = false;
    w.fixedTimestep = true;
    int frames = 0, inGame = 0;
    const std::string file = (dir / "resized.png").string();
    bool asked = false, taken = false;
    w.beforeFrame = [&] {
        ++frames;
        // Past the first screens' own hand-over, straight into a level.
        if (!asked && rt.sceneName() == "GDPR") {
            rt.loadScene("LoadGame");
            asked = true;
        }
        if (rt.sceneName() == "Game" && ++inGame == 20)
            SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), int(after.x), int(after.y));
        return !taken && frames < 400;
    };
    w.screenshotRequest = [&]() -> std::string {
        if (taken || inGame < 50 || rt.platform().screenSize() != after) return {};
        taken = true;
        return file;
    };
    rt.loadSceneNow(getaway::kFirstScene);
    engine::runWindowed(rt, w);

    ASSERT_TRUE(taken) << "the level never showed at the new size (scene " << rt.sceneName() << ", " << rt.platform().screenSize().x << "x" << rt.platform().screenSize().y << ")";
    const Picture p = readPng(file);
    ASSERT_EQ(p.width, int(after.x));
    ASSERT_EQ(p.height, int(after.y));
    // The part of the window the old size did not cover: the yard's land and sky, never the black
    // of an undrawn buffer.
    long undrawn = 0, looked = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (x < int(before.x) + 8 && y < int(before.y) + 8) continue;
            const unsigned char* px = &p.rgba[(size_t(y) * p.width + x) * 4];
            ++looked;
            undrawn += px[0] < 4 && px[1] < 4 && px[2] < 4;
        }
    EXPECT_LT(undrawn, looked / 100) << undrawn << " of " << looked << " pixels beyond the old size are black";
    fs::remove_all(dir);
}
