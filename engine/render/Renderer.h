#pragma once
// The renderer: draws the live scene through its main camera, then the UI and the ad overlay.
// It is a System whose drawing step runs in the frame's drawing phase (windowed runs only); the
// window creates it once an OpenGL 3.3 core context is current, and ends it before the context
// goes away.
//
// [SECTION] Passes, in order
//   shadow map from the key light (casters only) -> sky gradient -> opaque meshes, nearest first
//   -> line ribbons -> translucent meshes, farthest first -> particles -> UI draw list -> ads
//   -> resolve of the multisampled target into the window's back buffer
// A screen without a camera is cleared to its scene's colour and drawn straight into the window
// with the UI programs only: the UI smooths its own edges, so the anti-aliased target is made and
// touched only by screens with a 3D scene. The 3D and sky programs, meshes and shadow map come
// after the first screen.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/graphics/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Ribbon.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class TextureLibrary;
class UiPainter;

struct RendererOptions {
    /// Samples of the anti-aliased target; 0 or 1 draw straight into the window. Falls back to
    /// fewer (or none) when the driver offers less.
    int msaaSamples = 4;
    /// Side of the square shadow map, texels; 0 turns shadows off. A texel of the default map is
    /// a couple of pixels wide on the game's yard, which, filtered, keeps shadow edges soft.
    int shadowMapSize = 512;
    /// The clear colour of a frame whose scene declares no background and has no camera.
    Color fallbackClear{0.55f, 0.80f, 0.95f, 1.0f};
    /// Draw the simulated ads' placeholders (the full-screen card, the banner strip). Off for a
    /// store's screenshots: the ads still come and go by their rules, only unseen.
    bool drawAdPlaceholders = true;
};

/// Counts of the last frame, for benchmarks and diagnostics.
struct RenderStats {
    int drawCalls = 0;
    int meshes = 0;
    int lines = 0;
    int particles = 0;
    int uiCommands = 0;
};

class Renderer : public System {
public:
    Renderer();
    ~Renderer() override;

    /// Makes what a screen of panels and text needs in the current OpenGL context; false with
    /// `error` set when the context cannot do it. The 3D part waits for `prepareScene`.
    bool init(const RendererOptions& options, std::string& error);
    /// Compiles the 3D shaders and builds the meshes and the shadow map (the anti-aliased
    /// target follows in the next frame drawn); done at the latest by the first frame with a
    /// camera. True once made; false with `error` when the context cannot.
    bool prepareScene(std::string& error);
    /// The same in steps that each take one program's compile: true once there is nothing more
    /// to do (made, or failed with `error`), for a loop that must not hold its thread that long.
    bool prepareSceneStep(std::string& error);
    bool sceneReady() const { return sceneReady_; }
    /// Frees every GPU object; call while the context is still current. Drawing stops.
    void shutdown();
    bool ready() const { return ready_; }

    /// Draws the frame into the window's back buffer, sized by the platform's screen size.
    void onRender(Runtime& rt) override;

    /// The window's back buffer as RGBA, top row first (read after drawing, before the swap).
    bool readBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height) const;

    /// Samples actually used for anti-aliasing (0 when none).
    int samples() const { return samples_; }
    const RenderStats& stats() const { return stats_; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        unsigned indexType = 0x1405;  ///< GL_UNSIGNED_INT, or GL_UNSIGNED_SHORT for a packed model mesh
        size_t indexOffset = 0;       ///< bytes into the index buffer
    };
    /// A model on the GPU: one vertex array over one pair of buffers, each primitive a range of it.
    struct GpuModel {
        unsigned vao = 0, vbo = 0, ibo = 0;
        std::vector<GpuMesh> primitives;  ///< in the model's order
    };
    struct LitUniforms {
        int model, normalMatrix, viewProjection, lightViewProjection, uvTransform, shadowNormalOffset;
        int color, emission, lightDirection, lightColor, skyColor, groundColor;
        int cameraPosition, fogColor, fogRange, texture, shadowMap;
    };
    /// The lit shader's variants (see shaders::kLitFragment): a variant's index is the sum of
    /// the features it has.
    enum LitFeature { kTextured = 1, kUnlit = 2, kShadowed = 4, kLitVariants = 8 };
    /// What the lit shader's frame uniforms hold this frame.
    struct LitFrame {
        Vec3 eye{0.0f};
        Color background;
        float farPlane = 0.0f;
        Lighting lighting;
    };
    struct ParticleVertex {
        float x, y, z, r, g, b, a, cx, cy;
    };

    void createMeshes();
    /// Picks each round mesh's detail by how large it shows on a screen `screenHeight` high.
    void chooseDetail(const Mat4& projection, float screenHeight, float nearPlane);
    const GpuMesh& meshOf(const MeshDraw& d) const;
    /// Uploads the model triangles of this frame's draws not seen before.
    void uploadModelMeshes();
    void createDynamicBuffers();
    bool ensureTarget(int width, int height);
    void releaseTarget();
    void computeLight(const Lighting& lighting);
    void drawShadowMap();
    void drawSky(const Color& background);
    void setFrameUniforms(const Vec3& cameraPosition, const Color& background, float farPlane, const Lighting& lighting);
    /// The variant of the lit shader that draws `m` this frame.
    int litVariantOf(const Material& m) const;
    /// Makes the variant current, with this frame's uniforms, and returns its uniforms.
    const LitUniforms& useLit(int variant);
    void drawMesh(const MeshDraw& d, Runtime& rt);
    void drawLines(Runtime& rt);
    void drawParticles(const Mat4& view);
    void drawUi(Runtime& rt, Vec2 screen);
    /// The last step of prepareSceneStep: uniforms, meshes, buffers, the shadow map.
    void finishScene();
    void drawAds(Runtime& rt, Vec2 screen);

    bool ready_ = false;
    bool sceneReady_ = false;
    bool sceneFailed_ = false;  ///< the 3D part could not be made; frames show their UI only
    int sceneStep_ = 0;         ///< the next step of prepareSceneStep
    RendererOptions options_;
    int samples_ = 0;
    int maxSamples_ = 0;

    unsigned litPrograms_[kLitVariants] = {};
    LitUniforms lit_[kLitVariants]{};
    /// The frame each variant's frame uniforms were last set for.
    unsigned litFrameOf_[kLitVariants] = {};
    unsigned litFrameCount_ = 0;
    LitFrame litFrame_;
    int litCurrent_ = -1;  ///< the variant in use, -1 after another program
    unsigned shadowProgram_ = 0, skyProgram_ = 0, particleProgram_ = 0;
    int shadowMvp_ = -1, skyTop_ = -1, skyBottom_ = -1, particleViewProjection_ = -1;
    unsigned emptyVao_ = 0;
    /// Every shape's mesh at each detail of kRoundDetails (boxes and planes at the first only).
    GpuMesh meshes_[6][kRoundDetailCount];
    /// Models' triangles on the GPU, by model (a model that goes is reported by retiredModels).
    std::unordered_map<const Model*, GpuModel> modelMeshes_;

    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    bool shadowsThisFrame_ = false;
    Mat4 lightViewProjection_{1.0f};
    Vec3 lightDirection_{0.0f, 1.0f, 0.0f};

    unsigned targetFbo_ = 0, targetColor_ = 0, targetDepth_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;      ///< the last frame's size (what a read-back gets)
    int targetMadeWidth_ = 0, targetMadeHeight_ = 0;  ///< the size the multisampled target was made at
    bool targetFailed_ = false;

    unsigned ribbonVao_ = 0, ribbonVbo_ = 0, ribbonIbo_ = 0;
    std::vector<RibbonVertex> ribbonVertices_;
    std::vector<uint32_t> ribbonIndices_;
    std::vector<size_t> ribbonRanges_;

    unsigned particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
    size_t particleIndexCapacity_ = 0;
    std::vector<ParticleVertex> particleVertices_;
    std::vector<uint32_t> particleIndices_;

    Mat4 viewProjection_{1.0f};
    DrawList list_;
    std::unique_ptr<TextureLibrary> textures_;
    std::unique_ptr<UiPainter> ui_;
    RenderStats stats_;
    UiTextCommand adLabel_;
};

}  // namespace engine
