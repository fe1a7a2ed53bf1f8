/*
 * Checks how DrawList::gather sorts a scene into opaque, transparent, line and burst draws, and
 * how it measures the bounds of the scene and of its shadow casters. The fixture builds objects in
 * a real Runtime; each test then gathers through the same view matrix and reads the list's public
 * members. Several tests gather more than once into one list, so gather must replace the earlier
 * results and not add to them.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/render/DrawList.h"

using namespace engine;

namespace {

/// A camera at the origin looking along +Z, so that an object's view depth is its z.
const Mat4 kView = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));

class DrawListTest : public ::testing::Test {
protected:
    // Makes a root object with its own material. An alpha below 1 is what sends the mesh to the
    // transparent draws.
    MeshRenderer* mesh(const char* name, float z, float alpha = 1.0f, MeshShape shape = MeshShape::Box) {
        Object* o = rt.createObject(name);
        o->setLocalPosition(Vec3(0.0f, 0.0f, z));
        auto* m = o->addComponent<MeshRenderer>();
        m->mesh = shape;
        Material mat;
        mat.color.a = alpha;
        m->setMaterial(mat);
        return m;
    }
    // A draw carries no name, so it is traced back to its object by the address of its material.
    // Only root objects are searched, so a child's draw yields no name.
    std::vector<std::string> names(const std::vector<MeshDraw>& draws) {
        std::vector<std::string> out;
        for (const MeshDraw& d : draws)
            for (Object* r : rt.roots())
                if (r->getComponent<MeshRenderer>() && &r->getComponent<MeshRenderer>()->material() == d.material)
                    out.push_back(r->name());
        return out;
    }

    Runtime rt;
    DrawList list;
};

}  // namespace

// Creation order is mixed so that it cannot pass for sorted order. Opaque depths 1, 5, 9 go front
// to back, which lets the depth test reject hidden pixels; glass at 8 then 2 goes back to front,
// as blending needs.
TEST_F(DrawListTest, OpaqueNearestFirstTranslucentFarthestFirst) {
    mesh("far", 9.0f);
    mesh("glassNear", 2.0f, 0.5f);
    mesh("near", 1.0f);
    mesh("glassFar", 8.0f, 0.4f);
    mesh("middle", 5.0f);
    list.gather(rt, kView);
    EXPECT_EQ(names(list.opaque), (std::vector<std::string>{"near", "middle", "far"}));
    EXPECT_EQ(names(list.transparent), (std::vector<std::string>{"glassFar", "glassNear"}));
}

// Ties must keep scene order, otherwise objects at the same depth could swap between frames and
// flicker.
TEST_F(DrawListTest, EqualDepthsKeepSceneOrderFromFrameToFrame) {
    mesh("a", 3.0f);
    mesh("b", 3.0f);
    mesh("c", 3.0f);
    for (int frame = 0; frame < 3; ++frame) {
        list.gather(rt, kView);
        EXPECT_EQ(names(list.opaque), (std::vector<std::string>{"a", "b", "c"}));
    }
}

TEST_F(DrawListTest, HiddenObjectsAndDisabledRenderersAreLeftOut) {
    mesh("shown", 1.0f);
    mesh("inactive", 2.0f)->object().setActive(false);
    mesh("disabled", 3.0f)->setEnabled(false);
    Object* parent = rt.createObject("parent");
    parent->setActive(false);
    // The child itself is active, so it is hidden only through its parent.
    Object* child = rt.createObject("child", parent);
    child->addComponent<MeshRenderer>();
    list.gather(rt, kView);
    EXPECT_EQ(names(list.opaque), (std::vector<std::string>{"shown"}));
}

TEST_F(DrawListTest, ChildrenAreDrawnAtTheirWorldPlace) {
    Object* parent = rt.createObject("parent");
    parent->setLocalPosition(Vec3(0, 0, 10));
    Object* child = rt.createObject("child", parent);
    child->setLocalPosition(Vec3(0, 0, 2));
    child->addComponent<MeshRenderer>();
    list.gather(rt, kView);
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_NEAR(list.opaque[0].viewDepth, 12.0f, 1e-4f);
    // Column 3 of a glm matrix is the translation: the parent's 10 plus the child's 2.
    EXPECT_NEAR(list.opaque[0].model[3].z, 12.0f, 1e-4f);
}

TEST_F(DrawListTest, GroundAndGlassCastNoShadowButCountForTheScene) {
    MeshRenderer* ground = mesh("ground", 0.0f, 1.0f, MeshShape::Plane);
    ground->object().setLocalPosition(Vec3(0, -1, 0));
    mesh("glass", 2.0f, 0.5f);
    list.gather(rt, kView);
    EXPECT_FALSE(list.hasCasters);
    ASSERT_TRUE(list.hasScene);
    // The glass box reaches down only to -0.5, so a minimum of -1 must come from the ground plane.
    EXPECT_NEAR(list.sceneMin.y, -1.0f, 1e-5f);

    MeshRenderer* crate = mesh("crate", 4.0f);
    crate->object().setLocalScale(Vec3(2.0f));
    MeshRenderer* hidden = mesh("noShadow", 20.0f);
    hidden->castShadows = false;
    list.gather(rt, kView);
    ASSERT_TRUE(list.hasCasters);
    // A unit box scaled by 2 at z = 4 spans 3 to 5. The box at 20 casts no shadow, so it stays out
    // of these bounds but still pushes the scene's to 20.5.
    EXPECT_NEAR(list.castersMin.z, 3.0f, 1e-5f);
    EXPECT_NEAR(list.castersMax.z, 5.0f, 1e-5f);
    EXPECT_NEAR(list.sceneMax.z, 20.5f, 1e-5f);
}

TEST_F(DrawListTest, LinesNeedTwoPointsAndBurstsNeedLiveParticles) {
    auto* shortLine = rt.createObject("dot")->addComponent<LineRenderer>();
    shortLine->points = {Vec3(0)};
    auto* line = rt.createObject("path")->addComponent<LineRenderer>();
    line->points = {Vec3(0), Vec3(1, 0, 0)};
    auto* burst = rt.createObject("burst")->addComponent<ParticleBurst>();
    burst->destroyWhenDone = false;
    list.gather(rt, kView);
    EXPECT_EQ(list.lines, (std::vector<const LineRenderer*>{line}));
    EXPECT_TRUE(list.bursts.empty());  // emits in its start step
    // The burst has no live particles until its start step has run, so one frame must pass before
    // it can be gathered.
    rt.runFrames(1);
    list.gather(rt, kView);
    EXPECT_EQ(list.bursts, (std::vector<const ParticleBurst*>{burst}));
}
