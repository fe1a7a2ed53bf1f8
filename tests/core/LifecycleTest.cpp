// Lifecycle order, destruction at the end of the frame, handles, templates and lookups.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Runtime.h"

using namespace engine;

// Points the global gJournal at a fresh journal for each test, so the recorded lines of one test
// never mix with another's. TearDown clears the pointer before the members are destroyed, and the
// journal is declared ahead of the runtime so that it outlives it.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        gJournal = &journal;
        // Lets JSON templates name the component by its type, as the inline template further down
        // does.
        rt.registry().add<Probe>("Probe");
    }
    void TearDown() override { gJournal = nullptr; }
    Journal journal;
    Runtime rt;
};

TEST_F(Lifecycle, CreationRunsAtOnceStartRunsOnceBeforeTheFirstFrame) {
    Object* o = rt.createObject("A");
    o->addComponent<Probe>();
    // No frame has run yet, so both lines come from addComponent itself, and the start step is
    // still due.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"awake A", "enable A"}));
    rt.runFrames(3);
    EXPECT_EQ(journal.count("start A"), 1);
    EXPECT_LT(journal.indexOf("start A"), journal.indexOf("update A"));
    EXPECT_EQ(journal.count("update A"), 3);
    // 3 frames of 1/60 s hold two fixed steps of 0.02 s; the start step precedes both.
    EXPECT_EQ(journal.count("fixed A"), 2);
    EXPECT_LT(journal.indexOf("start A"), journal.indexOf("fixed A"));
}

/// At its first fixed step, makes one object with a Probe (as a contact handler might).
class Spawner : public Probe {
public:
    void fixedUpdate() override {
        Probe::fixedUpdate();
        if (spawned_) return;
        // Without the flag the second fixed step would make another object of the same name and
        // blur the counts below.
        spawned_ = true;
        runtime().createObject("Spawned")->addComponent<Probe>();
    }

private:
    bool spawned_ = false;
};

TEST_F(Lifecycle, AComponentMadeInAFixedStepStartsBeforeTheFrameSNextFixedStep) {
    rt.createObject("Spawner")->addComponent<Spawner>();
    // A long frame (a slow machine, a window dragged): 0.05 s holds two fixed steps.
    rt.frame(0.05);
    // An ASSERT, because the counts that follow only mean something if two steps ran: 0.05 s at
    // 0.02 s a step gives two, with 0.01 s left over.
    ASSERT_EQ(journal.count("fixed Spawner"), 2);
    EXPECT_EQ(journal.count("start Spawned"), 1) << "started between the two fixed steps";
    EXPECT_EQ(journal.count("fixed Spawned"), 1) << "and took part in the second";
    EXPECT_LT(journal.indexOf("start Spawned"), journal.indexOf("fixed Spawned"));
    EXPECT_LT(journal.indexOf("fixed Spawned"), journal.indexOf("update Spawned"));
}

TEST_F(Lifecycle, InactiveObjectsWakeAndStartOnFirstActivation) {
    Object* o = rt.createObject("Popup");
    // Has to come before addComponent, which would otherwise wake the component at once.
    o->setActive(false);
    o->addComponent<Probe>();
    rt.runFrames(2);
    EXPECT_TRUE(journal.lines.empty());
    o->setActive(true);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"awake Popup", "enable Popup"}));
    rt.runFrames(1);
    EXPECT_TRUE(journal.has("start Popup"));
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(journal.count("awake Popup"), 1);
    // One enable comes from the first activation and one from the off-and-on just above. There is
    // a single disable because the first setActive(false) came before the component existed.
    EXPECT_EQ(journal.count("enable Popup"), 2);
    EXPECT_EQ(journal.count("disable Popup"), 1);
}

TEST_F(Lifecycle, ObjectsMadeForABuilderWakeOnlyWhenTheirTreeIsWoken) {
    Object* root = rt.createObject("Root", nullptr, /*awake=*/false);
    Object* leaf = rt.createObject("Leaf", root, /*awake=*/false);
    // On an object that has not been woken, adding a component records nothing, which leaves time
    // to set its fields.
    Probe* p = leaf->addComponent<Probe>();
    p->label = "configured";  // fields set before the creation step sees them
    EXPECT_TRUE(journal.lines.empty());
    rt.awakeTree(root);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"awake configured", "enable configured"}));
    // Here the creation step runs inside addComponent, before the label is assigned, so the
    // journal shows the object's name and not "late".
    leaf->addComponent<Probe>()->label = "late";  // after the tree woke, components wake at once
    EXPECT_TRUE(journal.has("awake Leaf"));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndHandlesReadEmpty) {
    Object* parent = rt.createObject("Parent");
    Object* child = rt.createObject("Child", parent);
    Probe* probe = child->addComponent<Probe>();
    Handle<Object> hp(parent);
    Handle<Probe> hc(probe);
    rt.runFrames(1);

    struct Destroyer : Component {
        Object* victim = nullptr;
        bool sawAliveAfterRequest = false;
        void update() override {
            if (!victim) return;
            runtime().destroy(victim);
            // A handle made after the request still finds the object, which shows that destroy()
            // only marks it until the frame ends.
            sawAliveAfterRequest = Handle<Object>(victim).get() != nullptr;
            // Cleared so that a later update does not touch the pointer once the object is gone.
            victim = nullptr;
        }
    };
    auto* d = rt.createObject("D")->addComponent<Destroyer>();
    d->victim = parent;
    rt.runFrames(1);  // d starts, then destroys during its first update
    EXPECT_TRUE(d->sawAliveAfterRequest);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    // Only the parent was asked for; the child and its component go with it.
    EXPECT_TRUE(journal.has("destroy Child"));
    EXPECT_EQ(rt.find("Parent"), nullptr);
    EXPECT_EQ(rt.find("Child"), nullptr);
    rt.runFrames(2);  // nothing of the destroyed pair runs again
    EXPECT_EQ(journal.count("destroy Child"), 1);
}

TEST_F(Lifecycle, InstantiatedTemplateIsCreatedDuringTheCallAndStartsBeforeItsFirstFrame) {
    auto t = std::make_shared<TemplateData>();
    t->source = "inline";
    t->object = Json::parse(R"({"name": "Row", "position": [1, 2, 3],
        "components": [{"type": "Probe", "label": "row"}],
        "children": [{"name": "Label", "components": [{"type": "Probe", "label": "label"}]}]})");
    // The position passed in replaces the template's own [1, 2, 3]. The last call in this test
    // passes none and so keeps it.
    Object* copy = rt.instantiate(t, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->position(), Vec3(5, 0, 0));
    // The order is parent before child, with awake and enable run together for each component
    // before the next one's turn.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"awake row", "enable row", "awake label", "enable label"}));
    rt.runFrames(1);
    EXPECT_LT(journal.indexOf("start row"), journal.indexOf("update row"));
    EXPECT_EQ(copy->childCount(), 1u);
    EXPECT_EQ(copy->findChild("Label")->name(), "Label");
    Object* own = rt.instantiate(t);
    EXPECT_EQ(own->position(), Vec3(1, 2, 3));
}

TEST_F(Lifecycle, LookupsByNameTagTypePathAndIndex) {
    Object* a = rt.createObject("Group");
    a->setTag("Runners");
    Object* b = rt.createObject("Runner", a);
    Object* c = rt.createObject("Hint", b);
    c->addComponent<Probe>();
    rt.createObject("Runner 2", a);
    EXPECT_EQ(rt.find("Hint"), c);
    EXPECT_EQ(rt.findWithTag("Runners"), a);
    EXPECT_EQ(rt.findComponent<Probe>(), c->getComponent<Probe>());
    EXPECT_EQ(a->childCount(), 2u);
    EXPECT_EQ(a->child(1)->name(), "Runner 2");
    // An index past the end gives null rather than an error; the group has two children, at 0 and
    // 1.
    EXPECT_EQ(a->child(7), nullptr);
    EXPECT_EQ(a->findChild("Runner/Hint"), c);
    EXPECT_EQ(a->findChild("Runner/Nope"), nullptr);
    c->setActive(false);
    EXPECT_EQ(rt.find("Hint"), nullptr);  // finds see live, active objects only
    EXPECT_EQ(rt.findIncludingInactive("Hint"), c);
}

TEST_F(Lifecycle, AppPauseReachesActiveComponents) {
    rt.createObject("A")->addComponent<Probe>();
    rt.runFrames(1);
    // No frame runs between these calls and the checks, so the components are told during
    // setAppPaused itself.
    rt.setAppPaused(true);
    rt.setAppPaused(false);
    EXPECT_TRUE(journal.has("pause A"));
    EXPECT_TRUE(journal.has("resume A"));
}

TEST(Transform, WorldPositionRotationAndLookAt) {
    Runtime rt;
    Object* p = rt.createObject("P");
    p->setLocalPosition({10, 0, 0});
    p->setLocalRotation(quatFromEulerDegrees({0, 90, 0}));
    Object* c = rt.createObject("C", p);
    c->setLocalPosition({0, 0, 1});  // one unit along the parent's forward
    // A quarter turn about y takes the child's (0, 0, 1) to (1, 0, 0), and the parent's (10, 0, 0)
    // brings it to (11, 0, 0).
    const Vec3 w = c->position();
    EXPECT_NEAR(w.x, 11.0f, 1e-5f);
    EXPECT_NEAR(w.z, 0.0f, 1e-5f);
    // Takes a world position, so the parent's transform has to be undone: (3, 4, 5) less (10, 0,
    // 0) is (-7, 4, 5), and turning that back by 90 degrees gives a local (-5, 4, -7).
    c->setPosition({3, 4, 5});
    EXPECT_NEAR(glm::distance(c->position(), Vec3(3, 4, 5)), 0.0f, 1e-4f);
    Object* viewer = rt.createObject("V");
    // The target lies straight behind the +z forward, so this covers the half turn.
    viewer->lookAt({0, 0, -10});
    const Vec3 f = viewer->forward();
    EXPECT_NEAR(f.z, -1.0f, 1e-5f);
}
