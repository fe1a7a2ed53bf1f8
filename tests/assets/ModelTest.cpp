// The shipped models load through the glTF reader with their parts, materials and walk cycle,
// a broken file is refused with a reason, and a model's clip plays while its object moves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetsModule.h"
#include "engine/assets/GltfLoader.h"
#include "engine/assets/ModelBaking.h"
#include "engine/assets/ModelLibrary.h"
#include "engine/assets/ModelRenderer.h"
#include "engine/core/HierarchyBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/motion/MotionModule.h"
#include "engine/motion/WaypointPath.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Gives the full path that the loader and the ModelLibrary take directly; scene JSON in the
// renderer tests names the same files relative to the assets folder, as "models/pine.glb".
std::string shipped(const std::string& name) { return std::string(GETAWAY_ASSETS_DIR) + "/models/" + name; }

// Reads at most n bytes: the string starts at full size and is cut to what the stream delivered,
// so a file of 50 bytes asked for 200 gives 50, and one that cannot be opened gives an empty
// string.
std::string firstBytes(const std::string& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), std::streamsize(n));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

// Returns the first part with that exact name, or -1 when there is none. The index also selects
// the part's matrix in a pose, because poses are laid out in the order of the parts.
int partIndex(const Model& m, const std::string& name) {
    for (size_t i = 0; i < m.parts.size(); ++i)
        if (m.parts[i].name == name) return int(i);
    return -1;
}

/// Where the bottom of a hanging limb (1 m below its hinge) ends up in the model's space.
Vec3 limbEnd(const Model& m, const std::vector<Mat4>& pose, const std::string& part) {
    // The w of 1 makes the matrix's translation count, so the hinge's own place is included: an
    // unturned limb hinged at y 0.7 ends at y -0.3. The part has to exist, since a -1 from
    // partIndex would become a huge index here.
    return Vec3(pose[size_t(partIndex(m, part))] * Vec4(0, -1, 0, 1));
}

// Each file is checked against the part names the table gives it and the height it should have.
// Changing a model's size or renaming a part means changing its row too.
TEST(ShippedModels, EveryModelLoadsWithPartsMaterialsAndBoundsOnTheGround) {
    struct Case {
        const char* file;
        std::vector<const char*> parts;
        float height;
    } cases[] = {
        {"prisoner.glb", {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"}, 1.6f},
        {"guard.glb", {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"}, 1.6f},
        {"car.glb", {"Body", "WheelFL", "WheelFR", "WheelBL", "WheelBR"}, 1.1f},
        {"tower.glb", {"Tower"}, 4.0f},
        // Scenery in metres; the yard's pieces are made in a unit box, 1 tall.
        {"pine.glb", {"Pine"}, 4.3f},
        {"tree.glb", {"Tree"}, 3.1f},
        {"lamp.glb", {"Lamp"}, 4.1f},
        {"grove.glb", {"Grove"}, 4.95f},
        {"wall.glb", {"Wall"}, 1.0f},
        {"fence.glb", {"Fence"}, 1.1f},
        {"crates.glb", {"Crates"}, 1.0f},
        {"barrier.glb", {"Barrier"}, 1.05f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        Model m;
        std::string error;
        // ASSERT rather than EXPECT: without a loaded model the checks below have nothing to look
        // at, so the test ends here with the loader's reason.
        ASSERT_TRUE(loadGltfModel(shipped(k.file), m, error)) << error;
        // Only the presence of the listed parts is asked for; a model may hold further parts
        // without failing.
        for (const char* p : k.parts) EXPECT_GE(partIndex(m, p), 0) << p;
        EXPECT_GE(m.materials.size(), 2u) << "coloured, not one flat colour";
        EXPECT_NEAR(m.boundsMin.y, 0.0f, 0.02f) << "stands on its origin";
        // With the bottom held near 0 by the check before, the top's y is the model's height. The
        // 0.15 leaves room for small changes of shape: a figure listed at 1.6 passes from 1.45 to
        // 1.75.
        EXPECT_NEAR(m.boundsMax.y, k.height, 0.15f);
        for (const ModelPrimitive& p : m.primitives) {
            // Indices form a plain triangle list, three to a triangle; a remainder would mean a
            // cut-off triangle, and triangles() below would silently round it away.
            EXPECT_EQ(p.indices.size() % 3, 0u);
            for (const ModelVertex& v : p.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        }
    }
}

// Measures how far the end of each limb moves along z from the rest pose, and compares the signs
// of these movements.
TEST(ShippedModels, TheWalkSwingsEachLegOppositeTheOtherAndEachArmOppositeItsLeg) {
    Model m;
    std::string error;
    ASSERT_TRUE(loadGltfModel(shipped("prisoner.glb"), m, error)) << error;
    const ModelClip* walk = m.clip("Walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_GT(walk->duration, 0.3f);
    std::vector<Mat4> rest, stride;
    // A null clip asks for the rest pose, the reference that the stride is measured against.
    m.pose(nullptr, 0.0f, rest);
    m.pose(walk, walk->duration * 0.25f, stride);  // a quarter in: the widest step
    // Subtracting the rest position removes the hinge's own offset, leaving only the swing, signed
    // by its direction along z.
    const float legL = limbEnd(m, stride, "LegL").z - limbEnd(m, rest, "LegL").z;
    const float legR = limbEnd(m, stride, "LegR").z - limbEnd(m, rest, "LegR").z;
    const float armL = limbEnd(m, stride, "ArmL").z - limbEnd(m, rest, "ArmL").z;
    EXPECT_GT(std::abs(legL), 0.2f) << "a real stride, not a twitch";
    // A negative product means opposite signs: swings of 0.3 and -0.3 give -0.09, while two legs
    // moving together would give a positive number.
    EXPECT_LT(legL * legR, 0.0f);
    EXPECT_LT(legL * armL, 0.0f);
    // The cycle loops: a whole period on is the same pose.
    std::vector<Mat4> again;
    // 1.25 periods wrap round to 0.25, the moment of the stride above. A pose that held the last
    // key past the clip's end would put the leg elsewhere.
    m.pose(walk, walk->duration * 1.25f, again);
    EXPECT_NEAR(limbEnd(m, again, "LegL").z, limbEnd(m, stride, "LegL").z, 1e-4f);
}

// Gives each test an empty folder to write its bad files in. Googletest builds a new fixture for
// every test and calls TearDown even after a failed assertion, so nothing carries over from one
// test to the next.
class BrokenModels : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        dir = fs::temp_directory_path() / ("getaway-models-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, destroyed at the end of its statement, so the bytes are flushed
    // and the file closed before the path is handed to the loader. Folders named inside `name`
    // have to exist already; none are made here.
    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    fs::path dir;
};

// Every kind of bad input must come back as false with a message, without a crash or a hang. The
// device case matters for the hang: /dev/zero has no end, so a reader that went on to the end of
// the file would never return.
TEST_F(BrokenModels, AreRefusedWithAReason) {
    // The files are written while this table is being initialised, so all of them exist before the
    // first load. The truncated one keeps the GLB header, whose stated length no longer agrees
    // with the file. The folder case uses the comma operator: it makes the folder, drops that
    // result and stores the path.
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"missing", (fs::temp_directory_path() / "no-such-model.glb").string()},
        {"not glTF", write("junk.glb", "this is no model")},
        {"truncated", write("cut.glb", firstBytes(shipped("car.glb"), 200))},
        {"no scene", write("empty.gltf", R"({"asset": {"version": "2.0"}})")},
        {"nothing to draw", write("bare.gltf", R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"name": "Lonely"}]})")},
        {"a buffer outside the model's folder",
         write("outside.gltf", R"({"asset": {"version": "2.0"}, "buffers": [{"uri": "../../../../../../etc/hostname", "byteLength": 4}]})")},
        {"a buffer that is a device", write("device.gltf", R"({"asset": {"version": "2.0"}, "buffers": [{"uri": "/dev/zero", "byteLength": 4}]})")},
        {"a folder in the model's place", (fs::create_directories(dir / "folder.glb"), (dir / "folder.glb").string())},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Model m;
        std::string error;
        EXPECT_FALSE(loadGltfModel(k.file, m, error));
        // The reason is part of the contract: callers print it, so a refusal with an empty message
        // counts as a failure too.
        EXPECT_FALSE(error.empty());
    }
}

// The same bytes are put in both places, so the only difference between the two models is where
// their buffer lies.
TEST_F(BrokenModels, ReadTheirBuffersOnlyFromTheirOwnFolder) {
    // One triangle whose data sits in a file beside the model or one folder up.
    const float xyz[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Nine floats of four bytes are 36 bytes, the byteLength that the JSON below states for both
    // the buffer and its view. Changing the triangle means changing these together with the
    // accessor's count and bounds.
    const std::string bytes(reinterpret_cast<const char*>(xyz), sizeof xyz);
    // write() makes no folders, so this one has to exist before the first file goes into it.
    fs::create_directories(dir / "models");
    write("models/tri.bin", bytes);
    write("tri.bin", bytes);
    // Builds the smallest glTF that draws something, with the buffer's address spliced between two
    // raw strings. The normals reuse the positions' accessor, which keeps the data to one block;
    // this test never looks at them.
    auto gltf = [](const std::string& uri) {
        return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
            "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 0}}]}],
            "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 0, 1]}],
            "bufferViews": [{"buffer": 0, "byteLength": 36}],
            "buffers": [{"uri": ")" + uri + R"(", "byteLength": 36}]})";
    };
    Model inside, outside;
    std::string error;
    // The address is resolved from the folder of the .gltf itself, so "tri.bin" means
    // models/tri.bin here.
    EXPECT_TRUE(loadGltfModel(write("models/inside.gltf", gltf("tri.bin")), inside, error)) << error;
    // The file one folder up does exist and holds good data, so this refusal comes from where it
    // lies and not from a failed open.
    EXPECT_FALSE(loadGltfModel(write("models/outside.gltf", gltf("../tri.bin")), outside, error));
}

// Runs a real Runtime with the motion and assets modules. Error records from the trace land in
// `errors`, which is how the tests see a problem that the engine reports and then carries on from.
class ModelRendererTest : public ::testing::Test {
protected:
    ModelRendererTest() {
        // Both modules go in before any scene is built, because the scenes name their components
        // by type, such as Animator and ModelRenderer.
        installMotion(rt);
        installAssets(rt);
        rt.setAssetsDir(GETAWAY_ASSETS_DIR);
        rt.log().setEcho(false);
        rt.trace().setSink([this](const Json& r) {
            if (r["kind"] == "error") errors.push_back(r["line"].get<std::string>());
        });
    }
    // Takes the steps of a scene load in order: build the tree, resolve the references between its
    // objects once they all exist, wake it, then run one frame. The tests rely on that frame,
    // since a renderer's tiles are laid into one model at start.
    Object* build(const std::string& json) {
        LoadContext ctx(rt, "test scene", nullptr);
        Object* o = buildObject(ctx, Json::parse(json), nullptr);
        ctx.resolveFixups();
        rt.awakeTree(o);
        rt.runFrames(1);
        return o;
    }
    Runtime rt;
    std::vector<std::string> errors;
};

// The Animator sits on the parent and the ModelRenderer on its child, so this also covers the
// renderer following an Animator above it in the tree.
TEST_F(ModelRendererTest, TheWalkPlaysWhileTheAnimatorMovesAndComesToRestWithTheFeetTogether) {
    Object* runner = build(R"({"name": "Runner", "components": [{"type": "Animator", "parameters": {"MoveSpeed": 0}}],
        "children": [{"name": "Figure", "components": [{"type": "ModelRenderer", "model": "models/prisoner.glb", "clip": "Walk"}]}]})");
    auto* mr = runner->child(0)->getComponent<ModelRenderer>();
    ASSERT_NE(mr->model(), nullptr);
    EXPECT_TRUE(errors.empty());
    rt.runFrames(10);
    // Exact equality is meant: while MoveSpeed is 0 the clip must not advance at all, not even by
    // rounding.
    EXPECT_EQ(mr->clipTime(), 0.0f) << "standing still";
    runner->getComponent<Animator>()->setFloat("MoveSpeed", 1);
    rt.runFrames(10);
    EXPECT_TRUE(mr->playing());
    EXPECT_GT(mr->clipTime(), 0.1f);
    runner->getComponent<Animator>()->setFloat("MoveSpeed", 0);
    // The walk does not stop the moment the speed drops; it runs on to a point where the feet
    // meet, and a second gives it time to get there.
    rt.runSeconds(1.0);
    EXPECT_FALSE(mr->playing());
    const float half = mr->model()->clip("Walk")->duration * 0.5f;
    // The feet meet at every half period. The small nudge keeps a time just under such a point
    // from looking far away: with a half of 0.4, a time of 0.39999 alone leaves 0.39999, but
    // nudged to 0.40009 it leaves 0.00009.
    EXPECT_NEAR(std::fmod(mr->clipTime() + 1e-4f, half), 0.0f, 1e-3f) << "it stops where both feet are together";
}

// The car has a material called Paint and none called Chrome, so one entry must take effect and
// the other must be reported by its name.
TEST_F(ModelRendererTest, MaterialsAreRecolouredByNameAndMistakesAreNamed) {
    Object* car = build(R"({"name": "Car", "components": [{"type": "ModelRenderer", "model": "models/car.glb",
        "materials": {"Paint": {"color": "#1d70d6"}, "Chrome": {"color": "#ffffff"}}}]})");
    auto* mr = car->getComponent<ModelRenderer>();
    ASSERT_NE(mr->materialNamed("Paint"), nullptr);
    // The last two hex digits of the colour are blue: 0xd6 is 214, and 214 / 255 is about 0.839.
    EXPECT_NEAR(mr->materialNamed("Paint")->color.b, 0xd6 / 255.0f, 1e-4f);
    // Looks for a piece of text in any collected error, so the test depends on the culprit being
    // named and not on the wording around it.
    auto mentioned = [&](const std::string& what) {
        for (const auto& e : errors)
            if (e.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentioned("Chrome"));
    build(R"({"name": "Ghost", "components": [{"type": "ModelRenderer", "model": "models/ghost.glb"}]})");
    EXPECT_TRUE(mentioned("ghost.glb"));
    // A model that cannot be loaded leaves the object and its component in place, with a null
    // model that users of model() have to check for.
    EXPECT_EQ(rt.find("Ghost")->getComponent<ModelRenderer>()->model(), nullptr);
}

// Counts through indexCount() and not the index vector, because a baked model keeps its vectors
// empty and would count as zero.
size_t triangles(const Model& m) {
    size_t n = 0;
    for (const ModelPrimitive& p : m.primitives) n += p.indexCount() / 3;
    return n;
}

// Checks the number of pieces by counting triangles: a run of 7 must have exactly seven times
// those of a single piece.
TEST_F(ModelRendererTest, ATiledRunKeepsItsPiecesNearTheirOwnLengthWhateverTheStretch) {
    // Pieces along the longer of x and z, as many as fit at about the piece's length.
    struct Case {
        // `scale` is JSON text pasted into the scene, `tile` the wished length of a piece, and
        // `pieces` the count expected. For the side fence 16.9 / 2 is 8.45, which gives 8; for the
        // short one 0.4 / 2 is 0.2, which is raised to 1; a length of 900 stops at kMaxTiles.
        const char* scale;
        float tile;
        int pieces;
    } cases[] = {
        {"[7, 0.9, 0.5]", 1.0f, 7},      // a wall across the yard
        {"[0.5, 0.9, 4.2]", 1.0f, 4},    // a wall along it
        {"[0.3, 1, 16.9]", 2.0f, 8},     // the side fence
        {"[0.3, 1, 0.4]", 2.0f, 1},      // shorter than one piece: one, squeezed
        {"[900, 1, 1]", 1.0f, ModelRenderer::kMaxTiles},
    };
    std::string error;
    // The single piece, loaded from the library on its own, is the measure that every run below is
    // compared with.
    const ModelRef piece = rt.service<ModelLibrary>().get(shipped("wall.glb"), error);
    ASSERT_NE(piece, nullptr) << error;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.scale);
        // std::to_string writes 1.0f as "1.000000", which is a valid JSON number.
        Object* o = build(std::string(R"({"name": "Run", "scale": )") + k.scale +
                          R"(, "components": [{"type": "ModelRenderer", "model": "models/wall.glb", "tile": )" +
                          std::to_string(k.tile) + "}]}");
        const ModelRenderer* mr = o->getComponent<ModelRenderer>();
        ASSERT_NE(mr->model(), nullptr);
        EXPECT_EQ(triangles(*mr->model()), triangles(*piece) * size_t(k.pieces));
        EXPECT_EQ(mr->tileCount(o->worldMatrix()), 1) << "laid into one model at start";
        // The run still fills its unit box, so it covers its collider whatever the count.
        EXPECT_NEAR(mr->model()->boundsMin.x, piece->boundsMin.x, 1e-3f);
        EXPECT_NEAR(mr->model()->boundsMax.z, piece->boundsMax.z, 1e-3f);
        EXPECT_EQ(mr->materials().size(), piece->materials.size()) << "the piece's materials, in their places";
        std::vector<ModelVertex> vertices;
        std::vector<uint32_t> indices;
        for (const ModelPrimitive& p : mr->model()->primitives) {
            // The same two vectors serve every primitive, so the size checks also prove that
            // trianglesOf replaces their content and does not add to it.
            trianglesOf(p, vertices, indices);
            ASSERT_EQ(vertices.size(), p.vertexCount());
            ASSERT_EQ(indices.size(), p.indexCount());
            // Squeezing or stretching pieces unevenly changes the length of their normals unless
            // they are normalised again.
            for (const ModelVertex& v : vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        }
        rt.destroy(o);
        // Lets the destruction go through before the next case builds another object of the same
        // name.
        rt.runFrames(1);
    }
    EXPECT_TRUE(errors.empty());
}

// Sharing is shown by pointer equality: two runs of length 3 hold the very same model, while a run
// of 5 needs another number of pieces and so a model of its own.
TEST_F(ModelRendererTest, RunsOfTheSameLengthShareOneModelAndRecolouringOneLeavesTheOthers) {
    const char* crate = R"({"name": "C", "scale": [1, 0.8, 3], "components": [{"type": "ModelRenderer", "model": "models/crates.glb", "tile": 1}]})";
    Object* a = build(crate);
    Object* b = build(crate);
    Object* c = build(R"({"name": "D", "scale": [1, 0.8, 5], "components": [{"type": "ModelRenderer", "model": "models/crates.glb", "tile": 1}]})");
    auto* ma = a->getComponent<ModelRenderer>();
    auto* mb = b->getComponent<ModelRenderer>();
    EXPECT_EQ(ma->model(), mb->model()) << "one copy of the triangles for both";
    EXPECT_NE(ma->model(), c->getComponent<ModelRenderer>()->model());
    // The material is changed through one renderer while the model is shared; had the colour lived
    // in the model, the second crate would have turned green with it.
    ma->materialNamed("Paint")->color = Color(0, 1, 0, 1);
    EXPECT_NE(mb->materialNamed("Paint")->color, Color(0, 1, 0, 1)) << "materials stay each renderer's own";
}

// Four props go in and two merged models must come out, one for each square of ground that holds
// something.
TEST_F(ModelRendererTest, MergingALandscapeKeepsEveryTriangleSharesMaterialsAndRemovesTheProps) {
    Object* land = build(R"({"name": "Land", "children": [
        {"name": "P1", "position": [2, 0, 3], "components": [{"type": "ModelRenderer", "model": "models/pine.glb", "shadows": false}]},
        {"name": "P2", "position": [40, 0, 3], "components": [{"type": "ModelRenderer", "model": "models/pine.glb", "shadows": false}]},
        {"name": "T", "position": [3, 0, 5], "components": [{"type": "ModelRenderer", "model": "models/tree.glb", "shadows": false}]},
        {"name": "Lamp", "position": [1, 0, 1], "components": [{"type": "ModelRenderer", "model": "models/lamp.glb", "shadows": false}]}]})");
    std::string error;
    // The counts are taken from the library's own models, so a redesigned pine or lamp does not
    // break the total below.
    const size_t pine = triangles(*rt.service<ModelLibrary>().get(shipped("pine.glb"), error));
    const size_t tree = triangles(*rt.service<ModelLibrary>().get(shipped("tree.glb"), error));
    const size_t lamp = triangles(*rt.service<ModelLibrary>().get(shipped("lamp.glb"), error));
    // The result is the number of props merged, not of models made. With squares of 16, the props
    // at x 1 to 3 fall together and the pine at x 40 lies well outside their square.
    EXPECT_EQ(ModelRenderer::mergeUnder(*land, 16.0f), 4);
    // The merged props leave the scene with this frame; searching the tree before it could still
    // find them.
    rt.runFrames(1);
    std::vector<ModelRenderer*> left;
    land->getComponentsInChildren(left);
    ASSERT_EQ(left.size(), 2u) << "two squares of ground: the props at x 1 to 3, and the pine at x 40";
    size_t total = 0;
    bool sharedLeaves = false;
    for (const ModelRenderer* r : left) {
        total += triangles(*r->model());
        // Each prop had its shadows off, and the merged models have to keep that setting.
        EXPECT_FALSE(r->castShadows);
        int leaves = 0;
        for (const ModelMaterial& m : r->model()->materials) leaves += m.name == "Leaves";
        EXPECT_LE(leaves, 1) << "a pine's and a tree's leaves are one material";
        // Four or more materials mark the square where pine, tree and lamp came together. Asking
        // for one Leaves entry there proves real sharing, which the lone pine's square could not.
        sharedLeaves |= leaves == 1 && r->model()->materials.size() >= 4;
    }
    // Two pines, one tree and one lamp: any other total means a prop was dropped or drawn twice.
    EXPECT_EQ(total, 2 * pine + tree + lamp);
    EXPECT_TRUE(sharedLeaves);
    EXPECT_EQ(rt.find("P1"), nullptr) << "the props that drew them are gone";
    // The far pine stands where it stood: its merged triangles lie about x 40.
    for (const ModelRenderer* r : left)
        if (r->model()->boundsMin.x > 30.0f) {
            // Land stands at the origin, so the merged model's own coordinates equal those of the
            // world and the bounds can be compared with x 40 directly.
            EXPECT_NEAR((r->model()->boundsMin.x + r->model()->boundsMax.x) / 2, 40.0f, 0.5f);
        }
}

// The expected positions are worked out by hand from the source model, then compared one by one
// with what trianglesOf makes, twice over.
TEST_F(ModelRendererTest, MergedTrianglesAreMadeAgainOnDemandTheSameAsTheirPlacedPieces) {
    // A merged model keeps no triangles: a new GPU context (a browser's lost one restored) gets
    // them made again, and they must be the placed pieces' own, every time.
    std::string error;
    const ModelRef pine = rt.service<ModelLibrary>().get(shipped("pine.glb"), error);
    ASSERT_NE(pine, nullptr) << error;
    // Read from right to left: scale by 2, turn one radian about y, then move. The point (1, 0, 0)
    // becomes (2, 0, 0), then about (1.08, 0, -1.68), and ends at about (11.08, 0, -5.68). An
    // uneven order of these steps would show.
    const Mat4 at = glm::translate(Mat4(1.0f), Vec3(10.0f, 0.0f, -4.0f)) *
                    glm::rotate(Mat4(1.0f), 1.0f, Vec3(0.0f, 1.0f, 0.0f)) * glm::scale(Mat4(1.0f), Vec3(2.0f));
    ModelRef merged = bakeModels({{pine, Mat4(1.0f)}, {pine, at}}, "two pines");
    const ModelPrimitive* leaves = nullptr;
    for (const ModelPrimitive& p : merged->primitives)
        if (merged->materials[size_t(p.material)].name == "Leaves") leaves = &p;
    ASSERT_NE(leaves, nullptr);
    EXPECT_TRUE(leaves->vertices.empty() && leaves->indices.empty()) << "no copy kept";

    // The pine's own leaves, placed by hand at both spots.
    std::vector<Mat4> pose;
    pine->pose(nullptr, 0.0f, pose);
    // Filled by placement, then part, then primitive. The comparison below goes index by index, so
    // this order has to match the order in which the bake lays out its pieces.
    std::vector<Vec3> expected;
    size_t expectedIndices = 0;
    for (const Mat4& place : {Mat4(1.0f), at})
        for (size_t part = 0; part < pine->parts.size(); ++part)
            for (int i : pine->parts[part].primitives) {
                const ModelPrimitive& p = pine->primitives[size_t(i)];
                if (pine->materials[size_t(p.material)].name != "Leaves") continue;
                // The part's pose is applied before the placement, because a part's vertices are
                // stored in its own space.
                for (const ModelVertex& v : p.vertices) expected.push_back(Vec3(place * pose[part] * Vec4(v.position, 1.0f)));
                expectedIndices += p.indices.size();
            }
    ASSERT_FALSE(expected.empty());

    const ModelPrimitive* kept = leaves;
    // `kept` is a bare pointer into the model's primitives. This second reference keeps the model
    // alive when `merged` is reset, so the pointer stays valid.
    const ModelRef keep = merged;
    merged.reset();
    std::vector<ModelVertex> first, second;
    std::vector<uint32_t> firstIndices, secondIndices;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first upload" : "after a lost context");
        std::vector<ModelVertex>& v = round == 0 ? first : second;
        std::vector<uint32_t>& idx = round == 0 ? firstIndices : secondIndices;
        trianglesOf(*kept, v, idx);
        ASSERT_EQ(v.size(), expected.size());
        ASSERT_EQ(v.size(), kept->vertexCount());
        ASSERT_EQ(idx.size(), expectedIndices);
        ASSERT_EQ(idx.size(), kept->indexCount());
        for (size_t i = 0; i < v.size(); ++i) {
            ASSERT_NEAR(glm::distance(v[i].position, expected[i]), 0.0f, 1e-4f) << i;
            ASSERT_NEAR(glm::length(v[i].normal), 1.0f, 1e-3f);
            // Both bounds are tested with a slack of 1e-4, so rounding at the very edge does not
            // count as lying outside.
            EXPECT_TRUE(glm::all(glm::lessThanEqual(kept->boundsMin, v[i].position + Vec3(1e-4f))));
            EXPECT_TRUE(glm::all(glm::lessThanEqual(v[i].position, kept->boundsMax + Vec3(1e-4f))));
        }
        // An index at or past the vertex count would make the GPU read beyond the buffer. The
        // second pine's indices are the ones at risk, since they have to be shifted past the first
        // one's vertices.
        for (uint32_t i : idx) ASSERT_LT(i, v.size());
    }
    EXPECT_EQ(firstIndices, secondIndices);
}

// Covers a bake made from a bake: the handed model already keeps no triangles, so the merged
// landscape has to reach through it to the pine's own.
TEST_F(ModelRendererTest, AMergedLandscapeStillMakesItsTrianglesOnceThePropsAreGone) {
    // The props' renderers are destroyed by the merge; what their triangles are made from must
    // outlive them, including a model a renderer was handed rather than loaded.
    Object* land = build(R"({"name": "Land", "children": [
        {"name": "P1", "position": [2, 0, 3], "components": [{"type": "ModelRenderer", "model": "models/pine.glb"}]},
        {"name": "Handed", "position": [4, 0, 3]}]})");
    std::string error;
    const ModelRef pine = rt.service<ModelLibrary>().get(shipped("pine.glb"), error);
    ModelRenderer* handed = rt.find("Handed")->addComponent<ModelRenderer>();
    // The only owner named here is the renderer, which the merge then destroys; the triangles can
    // be made later only if the merged model holds on to what it needs.
    handed->setModel(bakeModels({{pine, Mat4(1.0f)}}, "handed"));
    ASSERT_EQ(ModelRenderer::mergeUnder(*land), 2);
    rt.runFrames(1);
    EXPECT_EQ(rt.find("Handed"), nullptr);
    std::vector<ModelRenderer*> left;
    land->getComponentsInChildren(left);
    ASSERT_EQ(left.size(), 1u);
    size_t made = 0;
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;
    // Triangles are actually made here and counted. Asking indexCount() would not do, since a
    // stored count can be right even when the data behind it is gone.
    for (const ModelPrimitive& p : left[0]->model()->primitives) {
        trianglesOf(p, vertices, indices);
        made += indices.size() / 3;
    }
    EXPECT_EQ(made, 2 * triangles(*pine));
}

}  // namespace
