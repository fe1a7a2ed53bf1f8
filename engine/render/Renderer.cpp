/*
 * Draws each frame: the 3D scene seen by the main camera, then the UI and the placeholder ads over
 * it. init makes what the UI needs, prepareSceneStep builds the scene's programs one call at a
 * time, and finishScene makes the rest, after which onRender may draw in 3D. onRender gathers the
 * draw lists, uploads new models, chooses details, fits the light and draws the shadow map before
 * it binds the frame's target, because the later passes read all of these. shutdown frees the GL
 * objects and needs the context to be current still.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/render/AdOverlayLayout.h"
#include "engine/render/Gl.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/PackedMesh.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/UiPainter.h"
#include "engine/services/AdSdk.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// glm stores a matrix column by column, as GL expects it, so nothing is transposed.
void setMatrix(int location, const Mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, &m[0][0]); }
void setColor3(int location, const Vec3& c) { glUniform3f(location, c.x, c.y, c.z); }

Vec3 mixColor(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;  // GPU objects are freed by shutdown(), while a context exists

// Needs a current GL context. On failure shutdown releases what was made and ready_ stays false,
// so that onRender returns at once.
bool Renderer::init(const RendererOptions& options, std::string& error) {
    options_ = options;
    // Only what a screen of panels and text needs: the first frame shows before the rest is made.
    ui_ = std::make_unique<UiPainter>();
    if (!ui_->create(error)) {
        shutdown();
        return false;
    }
    // A core profile draws nothing without a vertex array bound, even when the shader reads no
    // attributes. drawSky binds this one.
    glGenVertexArrays(1, &emptyVao_);
    textures_ = std::make_unique<TextureLibrary>();
    textures_->create();
    ready_ = true;
    return true;
}

// Runs the steps that are left in one go. The loop ends on success and on failure alike, so the
// result comes from sceneReady_; after an earlier failure it returns false and leaves `error` as
// it was.
bool Renderer::prepareScene(std::string& error) {
    while (!prepareSceneStep(error)) {
    }
    return sceneReady_;
}

// Returns false while another call is needed, and true when there is nothing more to do: the scene
// is ready, has failed, or init has not succeeded. Step 0 builds the remaining UI kinds, steps 1
// to kLitVariants one lit variant each, the next three the shadow, sky and particle programs, and
// the one after them runs finishScene.
bool Renderer::prepareSceneStep(std::string& error) {
    if (sceneReady_ || sceneFailed_ || !ready_) return true;
    // One program per step: compiling and linking is the slow part (in a software WebGL above all).
    const int step = sceneStep_++;
    if (step == 0) {
        ui_->buildRemainingKinds();
        return false;
    }
    unsigned* built = nullptr;
    if (step <= kLitVariants) {
        // The variant's number is a set of bits: 0 has no defines, and kTextured | kShadowed has
        // TEXTURED and SHADOWED. litVariantOf makes the same number from a material, so the two
        // must agree on the bits.
        const int v = step - 1;
        const std::string fragment = gl::withDefines(shaders::kLitFragment,
                                                     std::string(v & kTextured ? "#define TEXTURED\n" : "") +
                                                         (v & kUnlit ? "#define UNLIT\n" : "") +
                                                         (v & kShadowed ? "#define SHADOWED\n" : ""));
        litPrograms_[v] = gl::buildProgram("lit", shaders::kLitVertex, fragment.c_str(), error);
        built = &litPrograms_[v];
    } else if (step == kLitVariants + 1) {
        shadowProgram_ = gl::buildProgram("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error);
        built = &shadowProgram_;
    } else if (step == kLitVariants + 2) {
        skyProgram_ = gl::buildProgram("sky", shaders::kSkyVertex, shaders::kSkyFragment, error);
        built = &skyProgram_;
    } else if (step == kLitVariants + 3) {
        particleProgram_ = gl::buildProgram("particle", shaders::kParticleVertex, shaders::kParticleFragment, error);
        built = &particleProgram_;
    }
    if (built) {
        // A failure is remembered, so later calls return at once and onRender does not try to
        // compile again; shutdown clears it. After a success this returns false, to be called for
        // the next step.
        if (*built == 0) sceneFailed_ = true;
        return sceneFailed_;
    }
    finishScene();
    return true;
}

// Runs once, after every program has linked: it looks up their uniforms, makes the meshes, the
// streamed buffers and the shadow map, and only then sets sceneReady_.
void Renderer::finishScene() {
    for (int v = 0; v < kLitVariants; ++v) {
        const GLuint p = litPrograms_[v];
        auto u = [p](const char* name) { return glGetUniformLocation(p, name); };
        // A variant leaves out what it does not use; the locations of those are -1, which GL ignores.
        lit_[v] = {u("uModel"), u("uNormalMatrix"), u("uViewProjection"), u("uLightViewProjection"),
                   u("uUvTransform"), u("uShadowNormalOffset"), u("uColor"), u("uEmission"),
                   u("uLightDirection"), u("uLightColor"), u("uSkyColor"), u("uGroundColor"), u("uCameraPosition"),
                   u("uFogColor"), u("uFogRange"), u("uTexture"), u("uShadowMap")};
        // glUniform1i acts on the program in use, so it must be bound first. A program keeps its
        // sampler units, which is why they are set here and not in each frame: unit 0 for the
        // material's texture, unit 1 for the shadow map.
        glUseProgram(p);
        glUniform1i(lit_[v].texture, 0);
        glUniform1i(lit_[v].shadowMap, 1);
    }
    // The loop has bound programs behind useLit's back; -1 makes its next call bind one again.
    litCurrent_ = -1;
    shadowMvp_ = glGetUniformLocation(shadowProgram_, "uLightModelViewProjection");
    skyTop_ = glGetUniformLocation(skyProgram_, "uTop");
    skyBottom_ = glGetUniformLocation(skyProgram_, "uBottom");
    particleViewProjection_ = glGetUniformLocation(particleProgram_, "uViewProjection");

    createMeshes();
    createDynamicBuffers();
    // What a model mesh without texture coordinates reads for them (see uploadModelMeshes).
    glVertexAttrib2f(2, 0.0f, 0.0f);

    // With a size of 0 shadowFbo_ stays 0, so computeLight never turns shadows on and the variants
    // without SHADOWED are drawn.
    if (options_.shadowMapSize > 0) {
        glGenTextures(1, &shadowTexture_);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options_.shadowMapSize, options_.shadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // In this mode the shader's lookup returns the outcome of a comparison instead of a depth:
        // 1 where the reference is no farther than what the light saw, otherwise 0.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
        // The framebuffer has a depth attachment only, so neither drawing nor reading may name a
        // colour buffer.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glDeleteFramebuffers(1, &shadowFbo_);
            glDeleteTextures(1, &shadowTexture_);
            shadowFbo_ = shadowTexture_ = 0;  // drawn without shadows
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // ensureTarget limits the wanted sample count to this, so it must not run before finishScene
    // has.
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    sceneReady_ = true;
}

// Makes one mesh for each shape and detail, stored as meshes_[shape][level], where meshOf looks
// them up. Boxes and planes fill level 0 only. The order of the list does not matter, since the
// enum's value picks the slot.
void Renderer::createMeshes() {
    const MeshShape shapes[] = {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule,
                                MeshShape::Cylinder, MeshShape::Plane, MeshShape::Cone};
    for (MeshShape s : shapes)
        for (int level = 0; level < (isRound(s) ? kRoundDetailCount : 1); ++level) {
            const MeshData data = buildMesh(s, kRoundDetails[level]);
            GpuMesh& m = meshes_[int(s)][level];
            glGenVertexArrays(1, &m.vao);
            glGenBuffers(1, &m.vbo);
            glGenBuffers(1, &m.ibo);
            glBindVertexArray(m.vao);
            glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                         GL_STATIC_DRAW);
            // The vertex array records this binding, so its own array has to be bound at this
            // point. Drawing then needs the vertex array alone.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                         GL_STATIC_DRAW);
            const auto stride = GLsizei(sizeof(MeshVertex));
            // Slots 0, 1 and 2 are position, normal and texture coordinates, as in
            // uploadModelMeshes and for ribbons, because the lit programs draw all three kinds of
            // mesh.
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
            m.indexCount = int(data.indices.size());
        }
    glBindVertexArray(0);
}

void Renderer::chooseDetail(const Mat4& projection, float screenHeight, float nearPlane) {
    // Pixels per world unit at a view depth of one unit.
    const float pixels = 0.5f * screenHeight * std::abs(projection[1][1]);
    auto choose = [&](MeshDraw& d) {
        if (!isRound(d.shape)) return;
        // The round part's radius: half the largest of the scaled axes (the shapes are 1 across).
        const float radius = 0.5f * std::max({glm::length(Vec3(d.model[0])), glm::length(Vec3(d.model[1])),
                                              glm::length(Vec3(d.model[2]))});
        // The depth is taken at the shape's near side, where it looks largest. Close to the camera
        // or around it that depth would reach zero or less, so the near plane is the lower limit.
        d.detail = roundDetailFor(radius * pixels / std::max(d.viewDepth - radius, nearPlane));
    };
    for (MeshDraw& d : list_.opaque) choose(d);
    for (MeshDraw& d : list_.transparent) choose(d);
}

// Finds the buffers for a draw: a primitive of an uploaded model, or a built-in shape at its
// chosen detail. A primitive whose model has no upload gets a default mesh, so callers need no
// null check.
const Renderer::GpuMesh& Renderer::meshOf(const MeshDraw& d) const {
    if (d.primitive) {
        static const GpuMesh kNone;
        const auto it = modelMeshes_.find(d.owner);
        if (it == modelMeshes_.end()) return kNone;
        // The index is a distance between pointers, so d.primitive must point into its owner's own
        // vector.
        const auto index = size_t(d.primitive - d.owner->primitives.data());
        return index < it->second.primitives.size() ? it->second.primitives[index] : kNone;
    }
    return meshes_[int(d.shape)][isRound(d.shape) ? d.detail : 0];
}

// Keeps modelMeshes_ in step with the models in use. A model goes up whole the first time one of
// its primitives is drawn, and stays until it is listed as retired.
void Renderer::uploadModelMeshes() {
    // What died since the last frame goes first: its address may already hold a new model.
    std::vector<const Model*>& retired = retiredModels();
    for (const Model* gone : retired) {
        const auto it = modelMeshes_.find(gone);
        // A model that was never drawn has no entry here.
        if (it == modelMeshes_.end()) continue;
        glDeleteBuffers(1, &it->second.ibo);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteVertexArrays(1, &it->second.vao);
        modelMeshes_.erase(it);
    }
    // The list is cleared through the reference. An address left in it would delete the buffers of
    // a new model at the same place in the next frame.
    retired.clear();
    std::vector<PackedRange> ranges;
    auto upload = [&](const MeshDraw& d) {
        // Built-in shapes have no owner. A model of many primitives turns up in many draws, and
        // the first of them uploads it for the rest.
        if (!d.owner || modelMeshes_.count(d.owner)) return;
        // Triangles made on demand live only for this upload (see ModelPrimitive::make).
        const PackedMesh packed = packModel(*d.owner, ranges);
        GpuModel& m = modelMeshes_[d.owner];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.vertices.size()), packed.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(packed.indices.size()), packed.indices.data(), GL_STATIC_DRAW);
        const auto stride = GLsizei(packed.stride);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        // GL accepts this packed type with four components only, although the normal uses three.
        // GL_TRUE turns the integers into fractions, 511 into 1.0.
        glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, reinterpret_cast<const void*>(sizeof(Vec3)));
        if (packed.hasUv) {
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(sizeof(Vec3) + sizeof(uint32_t)));
        } else {
            glDisableVertexAttribArray(2);  // the generic value, 0 (set in prepareScene)
        }
        // packMesh chose the index width for the whole model, so type and byte size are the same
        // for each of its primitives.
        const unsigned indexType = packed.shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        const size_t indexBytes = packed.shortIndices ? sizeof(uint16_t) : sizeof(uint32_t);
        m.primitives.clear();
        // The ranges come in the model's order, so that entry i here is primitive i there, as
        // meshOf assumes. GL wants the offset in bytes: first index 36 with 16-bit indices becomes
        // 72.
        for (const PackedRange& r : ranges)
            m.primitives.push_back({m.vao, m.vbo, m.ibo, r.indexCount, indexType, size_t(r.firstIndex) * indexBytes});
        glBindVertexArray(0);
    };
    for (const MeshDraw& d : list_.opaque) upload(d);
    for (const MeshDraw& d : list_.transparent) upload(d);
}

// Sets up the vertex arrays whose contents drawLines and drawParticles replace in each frame. The
// layout is recorded once: glBufferData gives a buffer new storage under the same name, so the
// arrays stay valid.
void Renderer::createDynamicBuffers() {
    glGenVertexArrays(1, &ribbonVao_);
    glGenBuffers(1, &ribbonVbo_);
    glGenBuffers(1, &ribbonIbo_);
    glBindVertexArray(ribbonVao_);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ribbonIbo_);
    const auto rs = GLsizei(sizeof(RibbonVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, rs, reinterpret_cast<const void*>(offsetof(RibbonVertex, position)));
    glDisableVertexAttribArray(1);  // ribbons face up: the normal comes from the constant below
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, rs, reinterpret_cast<const void*>(offsetof(RibbonVertex, uv)));

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glGenBuffers(1, &particleIbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
    const auto ps = GLsizei(sizeof(ParticleVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<const void*>(offsetof(ParticleVertex, x)));
    // The particle program uses the slots in its own way: 1 is the colour with its alpha, and 2
    // the quad's corner, -1 or 1 along each axis.
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<const void*>(offsetof(ParticleVertex, r)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<const void*>(offsetof(ParticleVertex, cx)));
    glBindVertexArray(0);

    // Starting sizes only. The lists are cleared and not freed from frame to frame, so they settle
    // at the largest size a frame has needed.
    ribbonVertices_.reserve(2048);
    ribbonIndices_.reserve(6144);
    particleVertices_.reserve(4 * 256);
}

// Needs the context that the objects were made in. Names still at 0 are skipped, so it also cleans
// up after a failed init or a scene that was never prepared.
void Renderer::shutdown() {
    if (ui_) ui_->destroy();
    if (textures_) textures_->destroy();
    for (auto& levels : meshes_)
        for (GpuMesh& m : levels) {
            if (m.ibo) glDeleteBuffers(1, &m.ibo);
            if (m.vbo) glDeleteBuffers(1, &m.vbo);
            if (m.vao) glDeleteVertexArrays(1, &m.vao);
            m = GpuMesh{};
        }
    // One set of buffers serves a whole model and its primitives merely repeat the names, so they
    // are deleted once for each model.
    for (auto& [key, m] : modelMeshes_) {
        glDeleteBuffers(1, &m.ibo);
        glDeleteBuffers(1, &m.vbo);
        glDeleteVertexArrays(1, &m.vao);
    }
    modelMeshes_.clear();
    const unsigned buffers[] = {ribbonVbo_, ribbonIbo_, particleVbo_, particleIbo_};
    for (unsigned b : buffers)
        if (b) glDeleteBuffers(1, &b);
    const unsigned arrays[] = {ribbonVao_, particleVao_, emptyVao_};
    for (unsigned a : arrays)
        if (a) glDeleteVertexArrays(1, &a);
    ribbonVbo_ = ribbonIbo_ = particleVbo_ = particleIbo_ = ribbonVao_ = particleVao_ = emptyVao_ = 0;
    // A capacity kept from the deleted buffer would let drawParticles skip filling the new one.
    particleIndexCapacity_ = 0;
    for (unsigned& p : litPrograms_) {
        if (p) glDeleteProgram(p);
        p = 0;
    }
    litCurrent_ = -1;
    const unsigned programs[] = {shadowProgram_, skyProgram_, particleProgram_};
    for (unsigned p : programs)
        if (p) glDeleteProgram(p);
    shadowProgram_ = skyProgram_ = particleProgram_ = 0;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    shadowFbo_ = shadowTexture_ = 0;
    releaseTarget();
    // With the flags and the step count back at their start, init and prepareSceneStep can run
    // again from the beginning.
    ready_ = sceneReady_ = sceneFailed_ = false;
    sceneStep_ = 0;
}

// --- the anti-aliased target ---------------------------------------------------

void Renderer::releaseTarget() {
    if (targetFbo_) glDeleteFramebuffers(1, &targetFbo_);
    if (targetColor_) glDeleteRenderbuffers(1, &targetColor_);
    if (targetDepth_) glDeleteRenderbuffers(1, &targetDepth_);
    // Cleared names and sizes make the next ensureTarget build a new target.
    targetFbo_ = targetColor_ = targetDepth_ = 0;
    targetMadeWidth_ = targetMadeHeight_ = 0;
    samples_ = 0;
}

// Tells whether this frame goes into the multisampled target, making it anew when the size has
// changed. False means drawing straight into the window: when one sample or fewer is wanted or
// possible, or after a failed attempt.
bool Renderer::ensureTarget(int width, int height) {
    // The driver has the last word: 8 samples asked for with a limit of 4 gives 4.
    const int wanted = std::min(options_.msaaSamples, maxSamples_);
    if (wanted <= 1 || targetFailed_) return false;
    // A resized window (a turned phone, fullscreen) needs a target of its new size: the resolve
    // copies the whole window from it.
    if (targetFbo_ && width == targetMadeWidth_ && height == targetMadeHeight_) return true;
    releaseTarget();
    glGenFramebuffers(1, &targetFbo_);
    glGenRenderbuffers(1, &targetColor_);
    glGenRenderbuffers(1, &targetDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, targetColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
    // Depth has to have the same sample count as colour, or the framebuffer is not complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        releaseTarget();
        targetFailed_ = true;  // draw straight into the window from now on
        return false;
    }
    samples_ = wanted;
    targetMadeWidth_ = width;
    targetMadeHeight_ = height;
    return true;
}

// --- the frame -------------------------------------------------------------------

void Renderer::onRender(Runtime& rt) {
    if (!ready_) return;
    stats_ = RenderStats{};
    const Vec2 screen = rt.platform().screenSize();
    const int width = int(screen.x), height = int(screen.y);
    // A window without an area has nothing to draw. Leaving before the target size is stored keeps
    // the last drawn size for readBackBuffer.
    if (width <= 0 || height <= 0) return;
    Camera* camera = Camera::main(rt);
    // A first screen without a camera is drawn with what init made; the 3D part is made for
    // the first frame that has one (the window's loop makes it sooner, once the first frame shows).
    if (camera && !sceneReady_ && !sceneFailed_) {
        // Not repeated in later frames, as prepareScene leaves either sceneReady_ or sceneFailed_
        // set; a failure is therefore logged once.
        std::string error;
        if (!prepareScene(error)) rt.log().error("cannot draw the 3D scene: " + error);
    }
    // If the 3D part cannot be made, the frame goes on as a screen without a camera, and the UI
    // still shows.
    if (!sceneReady_) camera = nullptr;
    // Kept for readBackBuffer, which is called outside the frame.
    targetWidth_ = width;
    targetHeight_ = height;
    // The UI draws its own smooth edges; only a 3D scene needs (and touches) the multisampled
    // target, which keeps its memory and the driver's multisample code out of the UI screens.
    const bool msaa = camera && ensureTarget(width, height);

    // A camera brings its own sky; a screen without one clears to the colour its scene declares.
    Color background = options_.fallbackClear;
    if (camera) background = camera->background;
    else rt.sceneBackground(background);
    if (camera) {
        const Mat4 view = camera->viewMatrix();
        viewProjection_ = camera->projectionMatrix() * view;
        list_.gather(rt, view, &viewProjection_);
        // From here on each step builds on the one before: the upload and the detail walk the
        // gathered list, computeLight takes the casters' bounds from it and sets
        // shadowsThisFrame_, and the shadow map needs both the meshes and the light's matrix. It
        // also binds a framebuffer of its own, so it must come before the frame's target is bound.
        uploadModelMeshes();
        chooseDetail(camera->projectionMatrix(), screen.y, camera->nearPlane);
        computeLight(camera->lighting);
        if (shadowsThisFrame_) drawShadowMap();
    } else {
        // The list keeps pointers to scene objects, which must not stay from an earlier frame.
        list_.clear();
    }

    glBindFramebuffer(GL_FRAMEBUFFER, msaa ? targetFbo_ : 0);
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask; with writing off, the old depth values would remain.
    glDepthMask(GL_TRUE);
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera) drawSky(background);

    if (camera) {
        const Vec3 eye = camera->object().position();
        setFrameUniforms(eye, background, camera->farPlane, camera->lighting);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        // Opaque meshes come first and write depth, so that lines, transparent meshes and
        // particles are hidden behind them.
        for (const MeshDraw& d : list_.opaque) drawMesh(d, rt);
        drawLines(rt);
        glEnable(GL_BLEND);
        // Alpha has factors of its own so that an opaque target stays opaque: 0.5 over 1 gives 0.5
        // + 1 * 0.5 = 1, where GL_SRC_ALPHA for both would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are tested against depth but do not write it, so one of them cannot
        // cut out another that is drawn after it.
        glDepthMask(GL_FALSE);
        for (const MeshDraw& d : list_.transparent) drawMesh(d, rt);
        drawParticles(camera->viewMatrix());
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        // drawMesh leaves the winding that its last object needed. This and the lines above put
        // the state back before the UI is drawn.
        glFrontFace(GL_CCW);
    }

    drawUi(rt, screen);

    if (msaa) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Resolves the samples into the window. A multisampled source needs source and destination
        // rectangles of the same size, which ensureTarget sees to. It comes after the UI, because
        // that was drawn into the target as well.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// Sets the frame's light direction, decides whether there are shadows and, if so, fits an
// orthographic view from the light around the casters. Without casters or a shadow framebuffer it
// stops early and leaves lightViewProjection_ unchanged.
void Renderer::computeLight(const Lighting& lighting) {
    // A light from straight below or a zero direction would light nothing: the default's stays.
    const float len = glm::length(lighting.towardsLight);
    // The light must stand about 3 degrees above the horizon: (1, 0.04, 0) is replaced by the
    // default, while (1, 0.1, 0) is kept and brought to unit length. The length is tested first,
    // so a zero vector is never divided.
    const Vec3 towards = len > 1e-4f && lighting.towardsLight.y > 0.05f * len ? lighting.towardsLight / len : Lighting{}.towardsLight;
    lightDirection_ = towards;
    shadowsThisFrame_ = shadowFbo_ && list_.hasCasters;
    if (!shadowsThisFrame_) return;
    Vec3 lo = list_.castersMin, hi = list_.castersMax;
    if (list_.hasScene) lo.y = std::min(lo.y, list_.sceneMin.y);  // the ground the shadows fall on
    const Vec3 centre = (lo + hi) * 0.5f;
    // Half the box's diagonal and a unit to spare. The eye, 5 units farther out, is then outside
    // the box whatever the light's direction.
    const float radius = glm::length(hi - lo) * 0.5f + 1.0f;
    // lookAt cannot use an up vector parallel to the view, so a light almost overhead takes Z
    // instead of Y.
    const Vec3 up = std::abs(towards.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 view = glm::lookAt(centre + towards * (radius + 5.0f), centre, up);
    Vec3 vmin(1e9f), vmax(-1e9f);
    // The bits of i choose a corner: 5 is (hi.x, lo.y, hi.z). All eight are needed, since any of
    // them may be outermost once turned into the light's view.
    for (int i = 0; i < 8; ++i) {
        const Vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const Vec3 v = Vec3(view * Vec4(c, 1.0f));
        vmin = glm::min(vmin, v);
        vmax = glm::max(vmax, v);
    }
    // A square area whose size moves in whole units and whose corner sits on the texel grid, so
    // that shadow edges do not crawl while runners move.
    const float size = std::ceil(std::max(vmax.x - vmin.x, vmax.y - vmin.y) + 1.0f);
    const float texel = size / float(options_.shadowMapSize);
    // With size 16 and a map of 1024, a texel is 0.015625. For vmin.x = -7.2, -7.7 / 0.015625 is
    // -492.8, rounded down to -493, so x0 is -7.703125. Rounding moves the corner by less than a
    // texel, which the extra unit in `size` absorbs.
    const float x0 = std::floor((vmin.x - 0.5f) / texel) * texel;
    const float y0 = std::floor((vmin.y - 0.5f) / texel) * texel;
    // The light looks along -z in its own view, so the nearest corner has the largest z. Negating
    // turns z into distance, and a unit is added at both ends.
    const Mat4 proj = glm::ortho(x0, x0 + size, y0, y0 + size, -vmax.z - 1.0f, -vmin.z + 1.0f);
    lightViewProjection_ = proj * view;
}

// Fills the shadow texture with the depth of the opaque casters as the light sees them.
// Transparent meshes and lines cast nothing. The framebuffer and the viewport stay changed, and
// onRender sets both again afterwards.
void Renderer::drawShadowMap() {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, options_.shadowMapSize, options_.shadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // With both sides drawn, a flat shape such as the plane casts whichever side faces the light,
    // and mirrored objects need no change of winding.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Stores depths slightly farther from the light than the surface, more so on steep slopes;
    // otherwise lit surfaces would shade themselves in stripes.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram_);
    for (const MeshDraw& d : list_.opaque) {
        if (!d.castShadows) continue;
        const GpuMesh& m = meshOf(d);
        // The lit programs get the same lightViewProjection_, so the depths they compare are in
        // the same space as the ones stored here.
        setMatrix(shadowMvp_, lightViewProjection_ * d.model);
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.indexCount, m.indexType, reinterpret_cast<const void*>(m.indexOffset));
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

// Covers the view with one triangle that has no vertex data. Depth is neither tested nor written,
// so whatever is drawn later goes over it; it has to run right after the clear.
void Renderer::drawSky(const Color& background) {
    const Vec3 bg(background);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    setColor3(skyTop_, bg * 0.88f);
    // For a background channel of 0.2 the top is 0.176 and the bottom 0.2 + 0.8 * 0.45 = 0.56.
    // useLit mixes its fog colour in the same way; change both together, or distant meshes fade to
    // a colour that differs from the sky's lower one.
    setColor3(skyBottom_, mixColor(bg, Vec3(1.0f), 0.45f));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

void Renderer::setFrameUniforms(const Vec3& eye, const Color& background, float farPlane, const Lighting& lighting) {
    // Each variant gets these when it is first used in the frame.
    litFrame_ = {eye, background, farPlane, lighting};
    // The new number makes the stamps in litFrameOf_ out of date, so each variant is sent this
    // frame's values once. litCurrent_ is reset because the shadow and sky passes have bound their
    // own programs.
    ++litFrameCount_;
    litCurrent_ = -1;
    // Unit 1 holds the shadow map for the whole frame, or the white texture when there is none.
    // Unit 0 must be active again afterwards, since drawMesh and drawLines bind their textures
    // without choosing a unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_ ? shadowTexture_ : textures_->white());
    glActiveTexture(GL_TEXTURE0);
}

// Adds up the bits by which prepareSceneStep built the programs. The shadow bit depends on the
// frame, so one material can use different variants in frames with and without casters.
int Renderer::litVariantOf(const Material& m) const {
    return (m.texture.empty() ? 0 : kTextured) | (m.unlit ? kUnlit : 0) | (shadowsThisFrame_ ? kShadowed : 0);
}

// Binds a lit program and, at its first use in a frame, sends the values stored by
// setFrameUniforms, which must have run before. Model, colour, texture transform and emission are
// left to the caller. Code that binds another program between two lit draws must set litCurrent_
// to -1, or the early return below skips the bind.
const Renderer::LitUniforms& Renderer::useLit(int variant) {
    const LitUniforms& u = lit_[variant];
    if (variant == litCurrent_) return u;
    glUseProgram(litPrograms_[variant]);
    litCurrent_ = variant;
    // A program keeps its uniforms while others are in use, so coming back to a variant in the
    // same frame costs no more than the bind.
    if (litFrameOf_[variant] == litFrameCount_) return u;
    litFrameOf_[variant] = litFrameCount_;
    const LitFrame& f = litFrame_;
    setMatrix(u.viewProjection, viewProjection_);
    setMatrix(u.lightViewProjection, lightViewProjection_);
    glUniform1f(u.shadowNormalOffset, 0.04f);
    setColor3(u.lightDirection, lightDirection_);
    setColor3(u.lightColor, f.lighting.light);
    setColor3(u.skyColor, f.lighting.skyAmbient);
    setColor3(u.groundColor, f.lighting.groundAmbient);
    setColor3(u.cameraPosition, f.eye);
    setColor3(u.fogColor, mixColor(Vec3(f.background), Vec3(1.0f), 0.45f));
    // A far plane nearer than the haze's end brings the haze in with it, starting halfway.
    const float hazeEnd = std::max(f.lighting.hazeEnd, 1.0f);
    const float fogEnd = std::min(hazeEnd, f.farPlane);
    // With haze from 40 to 100 and a far plane at 200, the range is 40 to 100. A far plane at 60
    // ends it at 60 and caps the start at 30, so things have faded out before they are cut off.
    const float fogStart = std::clamp(f.lighting.hazeStart, 0.0f, fogEnd < hazeEnd ? fogEnd * 0.5f : fogEnd);
    glUniform2f(u.fogRange, fogStart, fogEnd);
    return u;
}

// Draws one opaque or transparent mesh. Depth, blending and culling are expected as onRender has
// set them; the winding, the program and the vertex array are left changed.
void Renderer::drawMesh(const MeshDraw& d, Runtime& rt) {
    const GpuMesh& m = meshOf(d);
    const Material& mat = *d.material;
    const glm::mat3 linear(d.model);
    // Used twice: a value near zero means that the matrix has no usable inverse for the normals,
    // and a negative one, as from a scale of (-1, 1, 1), that the object is mirrored.
    const float det = glm::determinant(linear);
    if (std::abs(det) < 1e-12f) return;  // scaled flat to nothing
    const LitUniforms& lit = useLit(litVariantOf(mat));
    setMatrix(lit.model, d.model);
    // The inverse transpose keeps normals at right angles under uneven scale. With x doubled, the
    // normal (1, 1, 0) becomes (0.5, 1, 0), still perpendicular to the surface direction (1, -1,
    // 0), which has become (2, -1, 0).
    const glm::mat3 normal = glm::transpose(glm::inverse(linear));
    glUniformMatrix3fv(lit.normalMatrix, 1, GL_FALSE, &normal[0][0]);
    // The camera's view is mirrored (it looks along +Z), so outward faces wind clockwise on
    // screen; a mirrored object flips that once more.
    glFrontFace(det > 0.0f ? GL_CW : GL_CCW);
    glUniform4f(lit.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    glUniform1f(lit.emission, mat.emission);
    glUniform4f(lit.uvTransform, mat.textureScale.x, mat.textureScale.y, mat.textureOffset.x, mat.textureOffset.y);
    // Variants without TEXTURED are drawn with whatever unit 0 holds, so there is nothing to bind
    // for them.
    if (!mat.texture.empty()) glBindTexture(GL_TEXTURE_2D, textures_->find(mat.texture, rt.log()));
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.indexCount, m.indexType, reinterpret_cast<const void*>(m.indexOffset));
    ++stats_.drawCalls;
    ++stats_.meshes;
}

// Builds the ribbons of all lines into one vertex list and one index list, uploads them once and
// draws each line from its own range. It blends without writing depth, then restores the depth
// mask and culling for the transparent meshes that follow.
void Renderer::drawLines(Runtime& rt) {
    if (list_.lines.empty()) return;
    ribbonVertices_.clear();
    ribbonIndices_.clear();
    ribbonRanges_.clear();
    // One entry for each line, even when it adds no indices, so that ribbonRanges_[i] belongs to
    // lines[i] in the loop below.
    for (const LineRenderer* line : list_.lines)
        ribbonRanges_.push_back(appendRibbon(*line, line->object().worldMatrix(), ribbonVertices_, ribbonIndices_));
    if (ribbonIndices_.empty()) return;
    glBindVertexArray(ribbonVao_);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ribbonVertices_.size() * sizeof(RibbonVertex)), ribbonVertices_.data(),
                 GL_STREAM_DRAW);
    // No index buffer is bound here: the vertex array bound above brings ribbonIbo_ with it.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ribbonIndices_.size() * sizeof(uint32_t)), ribbonIndices_.data(),
                 GL_STREAM_DRAW);
    // Slot 1 is disabled in the ribbons' vertex array, so this constant is the normal of every
    // ribbon vertex: straight up.
    glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);

    // appendRibbon was given the line's world matrix, so there is nothing left for the model
    // matrix to do.
    const Mat4 identity(1.0f);
    const glm::mat3 normal(1.0f);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the ribbon towards the viewer, so that one lying on the ground wins the
    // depth test against it.
    glPolygonOffset(-1.0f, -2.0f);
    size_t first = 0;
    for (size_t i = 0; i < list_.lines.size(); ++i) {
        const size_t count = ribbonRanges_[i];
        if (!count) continue;
        const Material& mat = list_.lines[i]->material();
        const LitUniforms& lit = useLit(litVariantOf(mat));
        setMatrix(lit.model, identity);
        glUniformMatrix3fv(lit.normalMatrix, 1, GL_FALSE, &normal[0][0]);
        glUniform4f(lit.uvTransform, 1.0f, 1.0f, 0.0f, 0.0f);  // the ribbon's own coordinates carry them
        glUniform1f(lit.emission, mat.emission);
        if (!mat.texture.empty()) glBindTexture(GL_TEXTURE_2D, textures_->find(mat.texture, rt.log()));
        // A line with accented stretches is drawn run by run, each run in its own colour; the
        // ribbon and its texture coordinates are one, so the pattern runs on unbroken.
        const LineRenderer& line = *list_.lines[i];
        // Six indices make one segment. For a line whose first index is 12, a run from segment 3
        // starts at index 12 + 18 = 30, which is byte 120.
        forEachColourRun(line.accentedSegments, count / 6, [&](size_t segment, size_t segments, bool accented) {
            const Color& c = accented ? line.accentColor : mat.color;
            glUniform4f(lit.color, c.r, c.g, c.b, c.a);
            glDrawElements(GL_TRIANGLES, GLsizei(segments * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>((first + segment * 6) * sizeof(uint32_t)));
            ++stats_.drawCalls;
        });
        // Counted in indices over the whole shared list; skipping a line without indices leaves it
        // right.
        first += count;
        ++stats_.lines;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// Turns each particle into a square that faces the camera and draws those of all bursts with one
// call.
void Renderer::drawParticles(const Mat4& view) {
    if (list_.bursts.empty()) return;
    // The camera's right and up in world space are the view's first two rows.
    const Vec3 right(view[0][0], view[1][0], view[2][0]);
    const Vec3 up(view[0][1], view[1][1], view[2][1]);
    particleVertices_.clear();
    for (const ParticleBurst* b : list_.bursts)
        for (const ParticleBurst::Particle& p : b->particles()) {
            // The share of its life that has passed. A particle without a lifetime counts as
            // finished, which makes its alpha 0 and avoids a division by zero.
            const float f = p.life > 0.0f ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f;
            // Shrinks slowly at first and ends at 40 % of its size: halfway through, the factor is
            // 1 - 0.125 * 0.6 = 0.925.
            const float half = p.size * 0.5f * (1.0f - f * f * f * 0.6f);
            // Full strength for the first 70 % of life, then a straight fade: at 0.85 half the
            // alpha is left, and at 1 none.
            const float alpha = p.color.a * (1.0f - std::max(0.0f, (f - 0.7f) / 0.3f));
            const Vec3 rx = right * half, uy = up * half;
            // The corners go round the square in order, as the index pattern below expects when it
            // splits each four vertices into two triangles.
            const float cs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& c : cs) {
                const Vec3 q = p.position + rx * c[0] + uy * c[1];
                particleVertices_.push_back({q.x, q.y, q.z, p.color.r, p.color.g, p.color.b, alpha, c[0], c[1]});
            }
        }
    const size_t quads = particleVertices_.size() / 4;
    if (!quads) return;
    glBindVertexArray(particleVao_);
    // The index pattern is the same for every quad, so the buffer is rewritten only when it is too
    // small. Ten quads at first make room for 1536 indices, or 256 quads; 300 quads later need
    // 1800, and doubling gives 3072. The capacity stays a multiple of six.
    if (quads * 6 > particleIndexCapacity_) {
        particleIndexCapacity_ = std::max(particleIndexCapacity_ * 2, std::max<size_t>(quads * 6, 6 * 256));
        particleIndices_.resize(particleIndexCapacity_);
        for (size_t q = 0; q < particleIndexCapacity_ / 6; ++q) {
            const auto v = uint32_t(q * 4);
            const uint32_t pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
            std::copy(pattern, pattern + 6, particleIndices_.begin() + ptrdiff_t(q * 6));
        }
        // Goes into particleIbo_, which the vertex array bound above holds; with another array
        // bound, it would overwrite that one's indices.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(particleIndices_.size() * sizeof(uint32_t)),
                     particleIndices_.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleVertices_.size() * sizeof(ParticleVertex)),
                 particleVertices_.data(), GL_STREAM_DRAW);
    // Bound without telling useLit. This works because no lit draw follows in the frame and
    // setFrameUniforms resets litCurrent_ in the next.
    glUseProgram(particleProgram_);
    setMatrix(particleViewProjection_, viewProjection_);
    // The winding is whatever the last mesh left, so with culling on the quads could vanish.
    glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++stats_.drawCalls;
    stats_.particles = int(quads);
}

// Draws the UI system's command list, if there is one, and then the ads, so that these cover the
// UI. Both go into the target that onRender has bound.
void Renderer::drawUi(Runtime& rt, Vec2 screen) {
    UiSystem* ui = rt.system<UiSystem>();
    text::TextEngine* text = ui ? ui->textEngine() : nullptr;
    ui_->begin(screen, *textures_, rt.log());
    if (ui) {
        ui_->drawList(ui->drawList(), text);
        stats_.uiCommands = int(ui->drawList().commands.size());
    }
    ui_->end();
    drawAds(rt, screen);
}

namespace {
// These are keys for the string table and not the words shown.
const char* adKind(bool personalised) { return personalised ? "ad.personalised" : "ad.non_personalised"; }
}  // namespace

// Draws the simulated ads in a begin and end pass of their own. The layout is computed afresh from
// the screen's size in each frame, and nothing is drawn when the service is missing, the option is
// off or no ad is up.
void Renderer::drawAds(Runtime& rt, Vec2 screen) {
    AdSdk* ads = rt.findService<AdSdk>();
    if (!ads || !options_.drawAdPlaceholders) return;
    const AdSdk::Overlay o = ads->overlay();
    if (!o.interstitial && !o.banner) return;
    UiSystem* ui = rt.system<UiSystem>();
    text::TextEngine* engine = ui ? ui->textEngine() : nullptr;
    const AdOverlayLayout l = adOverlayLayout(screen, ads->options.bannerHeight);
    // One unit is 1/360 of the width of a 9:16 screen, and at least a pixel. On 1080 x 1920 it is
    // 3; on 1920 x 1080 the height decides, 607.5 / 360, or about 1.69, so a wide window does not
    // blow the texts up.
    const float unit = std::max(1.0f, std::min(screen.x, screen.y * 9.0f / 16.0f) / 360.0f);
    ui_->begin(screen, *textures_, rt.log());
    const StringTable& strings = rt.strings();
    // The overlay's texts are in the player's language; each shrinks (down to 60 %) to its box.
    auto fitted = [&](const std::string& text, float size, float width, bool strong) {
        if (!engine || width <= 0.0f) return size;
        // Text is shaped at whole pixel sizes, so the measured width belongs to the rounded size,
        // never below 1.
        const int px = std::max(1, int(std::lround(size)));
        const float w = engine->shaper().shape(text, px, strong ? text::Style::Bold : text::Style::Regular).width;
        // Width is taken to grow in step with size: 20 pixels that come out 250 wide in a box of
        // 200 become 16. At 500 wide the result would be 8, so the limit of 12 applies and the
        // text is wider than its box.
        return w <= width ? size : std::max(size * 0.6f, std::floor(size * width / w));
    };
    auto textWidth = [&](const std::string& text, float size, bool strong) {
        // Without a text engine the badges fall back to their minimum width.
        if (!engine) return 0.0f;
        const int px = std::max(1, int(std::lround(size)));
        return engine->shaper().shape(text, px, strong ? text::Style::Bold : text::Style::Regular).width;
    };
    auto label = [&](Vec2 min, Vec2 max, const std::string& text, float size, Color color, int align, bool strong) {
        UiTextCommand& t = adLabel_;  // kept, so that its text's storage is reused from frame to frame
        t.min = min;
        t.max = max;
        t.text.assign(text);
        t.color = color;
        t.pixelSize = fitted(t.text, size, max.x - min.x, strong);
        t.align = align;
        t.bold = strong;
        ui_->text(t, engine);
    };
    const Color ink(0.16f, 0.18f, 0.24f, 1.0f), muted(0.45f, 0.48f, 0.55f, 1.0f);
    const Color accent(1.0f, 0.62f, 0.16f, 1.0f), badge(0.98f, 0.80f, 0.22f, 1.0f);
    // An interstitial takes the place of the banner; the two are not drawn together.
    if (o.banner && !o.interstitial) {
        const Rect& b = l.banner;
        ui_->rect(b.min, b.max, Color(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
        ui_->rect(b.min, Vec2(b.max.x, b.min.y + std::max(1.0f, unit)), Color(0.82f, 0.85f, 0.90f, 1.0f), 0.0f);
        const float h = b.height();
        // The badge grows with its word ("Ad", "Anzeige"); the title and the ad's kind share the
        // rest of the row, the kind on the far side.
        const float badgeW = std::max(26 * unit, textWidth(strings.text("ad.badge"), 12 * unit, true) + 10 * unit);
        // The badge leaves 28 % of the row free above and below: in a row 50 high it is 22 high.
        const Vec2 bMin(b.min.x + 10 * unit, b.min.y + h * 0.28f), bMax(bMin.x + badgeW, b.max.y - h * 0.28f);
        ui_->rect(bMin, bMax, badge, 4 * unit);
        label(bMin, bMax, strings.text("ad.badge"), 12 * unit, ink, 1, true);
        const std::string& kind = strings.text(adKind(o.bannerPersonalised));
        // The kind gets at most 55 % of the space right of the badge, so that a long translation
        // cannot push the title out; label then shrinks the text to that width.
        const float kindW = std::min(textWidth(kind, 13 * unit, false), (b.max.x - bMax.x) * 0.55f);
        // The title ends 10 units before the kind begins: 20 units and kindW from the edge,
        // against 10 units and kindW.
        label(Vec2(bMax.x + 10 * unit, b.min.y), Vec2(b.max.x - 20 * unit - kindW, b.max.y), strings.text("ad.title"), 15 * unit, ink,
              0, true);
        // Which kind of ad it is follows the player's consent answer, and the player can see it.
        label(Vec2(b.max.x - 10 * unit - kindW, b.min.y), Vec2(b.max.x - 10 * unit, b.max.y),
              kind, 13 * unit, muted, 2, false);
    }
    if (o.interstitial) {
        ui_->rect(Vec2(0.0f), screen, Color(0.05f, 0.07f, 0.12f, 0.72f), 0.0f);
        const Rect& c = l.card;
        ui_->rect(c.min, c.max, Color(1.0f, 1.0f, 1.0f, 1.0f), 18 * unit);
        // The picture reaches from 64 units below the card's top to 40 below its middle. The two
        // texts under it are placed from its lower edge, but the button from the card's bottom, so
        // on a low card they move closer together.
        const Vec2 artMin(c.min.x + 16 * unit, c.min.y + 64 * unit), artMax(c.max.x - 16 * unit, c.center().y + 40 * unit);
        ui_->rect(artMin, artMax, Color(0.55f, 0.80f, 0.98f, 1.0f), 14 * unit, "stripes");
        label(Vec2(c.min.x + 20 * unit, c.min.y + 12 * unit), Vec2(c.max.x - 60 * unit, c.min.y + 52 * unit),
              strings.text("ad.title"), 20 * unit, ink, 0, true);
        const float badgeW = std::max(30 * unit, textWidth(strings.text("ad.badge"), 13 * unit, true) + 10 * unit);
        const Vec2 bMin(artMin.x + 10 * unit, artMin.y + 10 * unit), bMax(bMin.x + badgeW, bMin.y + 20 * unit);
        ui_->rect(bMin, bMax, badge, 5 * unit);
        label(bMin, bMax, strings.text("ad.badge"), 13 * unit, ink, 1, true);
        // Starts from the badge's right edge, because the badge's width follows its translated
        // word.
        label(Vec2(bMax.x + 8 * unit, bMin.y), Vec2(artMax.x - 10 * unit, bMax.y), strings.text(adKind(o.interstitialPersonalised)),
              13 * unit, ink, 0, true);
        label(Vec2(c.min.x, artMax.y + 16 * unit), Vec2(c.max.x, artMax.y + 60 * unit), strings.text("ad.placeholder"), 22 * unit,
              ink, 1, true);
        label(Vec2(c.min.x, artMax.y + 58 * unit), Vec2(c.max.x, artMax.y + 88 * unit), strings.text("ad.simulated"),
              15 * unit, muted, 1, false);
        const Vec2 ctaMin(c.min.x + 40 * unit, c.max.y - 84 * unit), ctaMax(c.max.x - 40 * unit, c.max.y - 32 * unit);
        ui_->rect(ctaMin, ctaMax, accent, 26 * unit);
        label(ctaMin, ctaMax, strings.text("ad.learn_more"), 19 * unit, Color(1.0f), 1, true);
        if (o.closeVisible) {
            const Rect& x = l.closeButton;
            // A corner radius of half the width makes a square button round.
            ui_->rect(x.min, x.max, Color(0.92f, 0.93f, 0.96f, 1.0f), x.width() * 0.5f);
            label(x.min, x.max, "\xC3\x97", 24 * unit, ink, 1, true);  // the multiplication sign as a cross
        }
    }
    ui_->end();
}

// Copies the window's back buffer into `rgba`, top row first, at the size of the last drawn frame.
// Call it after drawing and before the buffers are swapped, since a swap leaves the back buffer's
// contents undefined. Returns false before the first frame and on a GL error.
bool Renderer::readBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!ready_ || targetWidth_ <= 0 || targetHeight_ <= 0) return false;
    width = targetWidth_;
    height = targetHeight_;
    rgba.resize(size_t(width) * height * 4);
    // Empties the queue of older errors, so that the check at the end reports on this read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // OpenGL's rows run bottom to top; images run top to bottom.
    const size_t row = size_t(width) * 4;
    // Swaps rows from both ends towards the middle: with height 5, rows 0 and 4, then 1 and 3, and
    // row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + ptrdiff_t(size_t(y) * row), rgba.begin() + ptrdiff_t(size_t(y + 1) * row),
                         rgba.begin() + ptrdiff_t(size_t(height - 1 - y) * row));
    // The picture is to be opaque whatever alpha the window's buffer gave back.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
