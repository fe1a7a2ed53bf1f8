/*
 * Moves an object at constant speed along a smooth curve through waypoints. setPath samples the
 * curves into tracks with running lengths, and fixedUpdate advances a distance and looks up the
 * position for it. The object first follows lead_, from where it stands through the waypoints to
 * the last one, then stops or goes on along cycle_ for looping and ping-pong. distance_ refers to
 * whichever track onCycle_ selects, so the two must change together.
 */
#include "engine/motion/WaypointPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
constexpr float kSamePoint = 1e-4f;

/// A point of the centripetal Catmull-Rom segment from p1 to p2, u in [0, 1].
Vec3 centripetal(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float u) {
    // Knots are spaced by the square root of the distance, so points 4 apart are 2 apart in t. The
    // lower limit keeps coincident points from causing a division by zero below.
    auto knot = [](const Vec3& a, const Vec3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); };
    const float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    const float t = t1 + (t2 - t1) * u;
    const Vec3 a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
    const Vec3 a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
    const Vec3 a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
    const Vec3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
    const Vec3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
    return (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
}
}  // namespace

// --- track --------------------------------------------------------------------------------------

void SplineMover::buildTrack(const std::vector<Vec3>& raw, bool closed, Track& out) {
    out.clear();
    // Neighbouring points closer than kSamePoint are merged, since a segment without length has no
    // direction.
    std::vector<Vec3> p;
    p.reserve(raw.size());
    for (const Vec3& v : raw)
        if (p.empty() || glm::length(v - p.back()) > kSamePoint) p.push_back(v);
    // The closing segment is added by wrapping round, so a repeated first point at the end would
    // be a duplicate.
    if (closed && p.size() > 1 && glm::length(p.front() - p.back()) <= kSamePoint) p.pop_back();
    if (p.empty()) return;
    const int n = int(p.size());
    auto at = [&](int i) -> Vec3 {
        if (closed) return p[size_t(((i % n) + n) % n)];
        // An open curve has no neighbour beyond its ends, so one is made by mirroring: points at 0
        // and 3 give one at -3.
        if (i < 0) return 2.0f * p[0] - p[1];
        if (i >= n) return 2.0f * p[size_t(n - 1)] - p[size_t(n - 2)];
        return p[size_t(i)];
    };
    out.samples.push_back(p[0]);
    out.lengths.push_back(0.0f);
    if (n < 2) return;
    const int segments = closed ? n : n - 1;
    for (int s = 0; s < segments; ++s) {
        const Vec3 p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
        // Eight samples per unit of straight distance, within limits: 2 units give 16 steps, 0.3
        // gives 4 and 10 gives 32.
        const int steps = std::clamp(int(glm::length(p2 - p1) * 8.0f), 4, 32);
        for (int k = 1; k <= steps; ++k) {
            // The last sample is the waypoint itself, so rounding in the curve cannot make the
            // track miss it.
            const Vec3 q = k == steps ? p2 : centripetal(p0, p1, p2, p3, float(k) / float(steps));
            out.lengths.push_back(out.lengths.back() + glm::length(q - out.samples.back()));
            out.samples.push_back(q);
        }
    }
}

Vec3 SplineMover::Track::at(float s, Vec3* tangent) const {
    if (samples.size() < 2) {
        if (tangent) *tangent = Vec3(0.0f);
        return samples.empty() ? Vec3(0.0f) : samples[0];
    }
    s = std::clamp(s, 0.0f, total());
    size_t k = size_t(std::upper_bound(lengths.begin(), lengths.end(), s) - lengths.begin());
    // Keeps k and k - 1 valid at the far end, where upper_bound runs past the last entry. With
    // lengths 0, 1, 3, s = 2 gives k = 2 and u = 0.5, while s = 3 is brought back to k = 2 with u
    // = 1.
    k = std::clamp<size_t>(k, 1, samples.size() - 1);
    const float span = lengths[k] - lengths[k - 1];
    const float u = span > 0.0f ? (s - lengths[k - 1]) / span : 1.0f;
    // The tangent is the sample-to-sample step, not a unit vector; callers normalize it.
    if (tangent) *tangent = samples[k] - samples[k - 1];
    return glm::mix(samples[k - 1], samples[k], u);
}

// --- mover --------------------------------------------------------------------------------------

void SplineMover::load(FieldReader& f) {
    f.read("speed", speed);
    f.read("face", faceAlongPath);
    f.read("path", startPath_);
    std::string end;
    if (f.read("end", end)) {
        if (end == "stop") endMode = EndMode::Stop;
        else if (end == "loop") endMode = EndMode::Loop;
        else if (end == "pingpong") endMode = EndMode::PingPong;
        else f.report("end", "expected \"stop\", \"loop\" or \"pingpong\", got \"" + end + "\"; stopping at the end");
    }
}

void SplineMover::start() {
    // Without a path name the mover stays idle until setPath is called.
    if (startPath_.empty()) return;
    WaypointPath* p = WaypointPath::find(startPath_);
    if (!p) {
        runtime().log().error("SplineMover on '" + object().name() + "': no path named '" + startPath_ + "'");
        return;
    }
    setPath(p);
}

void SplineMover::setPath(WaypointPath* path) {
    moving_ = false;
    onCycle_ = false;
    distance_ = 0.0f;
    direction_ = 1.0f;
    lead_.clear();
    cycle_.clear();
    path_ = path;
    if (!path) return;
    // The points are copied and sampled once, so later changes to the waypoints have no effect
    // until setPath is called again. endMode must also be set beforehand, because cycle_ is built
    // for the mode in force here.
    std::vector<Vec3> pts = path->points();
    if (pts.empty()) return;

    std::vector<Vec3> controls;
    controls.reserve(pts.size() + 1);
    controls.push_back(object().position());
    controls.insert(controls.end(), pts.begin(), pts.end());
    buildTrack(controls, false, lead_);

    if (pts.size() >= 2 && endMode == EndMode::Loop) {
        // The closed curve starts at the last waypoint, where the lead-in ends.
        std::vector<Vec3> ring;
        ring.reserve(pts.size());
        // Waypoints A, B, C become C, A, B, so distance 0 on the ring is where lead_ ends and the
        // switch makes no jump.
        ring.push_back(pts.back());
        ring.insert(ring.end(), pts.begin(), pts.end() - 1);
        buildTrack(ring, true, cycle_);
    } else if (pts.size() >= 2 && endMode == EndMode::PingPong) {
        buildTrack(pts, false, cycle_);
    }
    // Both tracks lack length when the object already stands on a lone waypoint; there is nothing
    // to travel, so it counts as arrived.
    if (lead_.total() <= 0.0f && cycle_.total() <= 0.0f) {
        object().setPosition(pts.back());
        return;
    }
    moving_ = true;
}

float SplineMover::progress() const {
    const Track& t = onCycle_ ? cycle_ : lead_;
    // With no length to measure, a finished path reads as 1 and no path as 0. On a cycle the value
    // covers the current lap, and it falls during the return leg of a ping-pong.
    if (t.total() <= 0.0f) return moving_ || path_.get() == nullptr ? 0.0f : 1.0f;
    return std::clamp(distance_ / t.total(), 0.0f, 1.0f);
}

void SplineMover::fixedUpdate() {
    // A speed of 0 or less pauses the mover without losing its place.
    if (!moving_ || !(speed > 0.0f)) return;
    const float step = speed * float(Time::kFixedStep);
    if (!onCycle_) {
        distance_ += step;
        if (distance_ >= lead_.total()) {
            // The overshoot is carried into the cycle to keep the speed even: a lead of 10 reached
            // at 10.06 starts a loop at 0.06, or a ping-pong of length 8 at 7.94.
            const float over = distance_ - lead_.total();
            if (endMode == EndMode::Stop || cycle_.total() <= 0.0f) {
                Vec3 tangent;
                const Vec3 end = lead_.at(lead_.total(), &tangent);
                object().setPosition(end);
                distance_ = lead_.total();
                moving_ = false;
                return;
            }
            onCycle_ = true;
            if (endMode == EndMode::Loop) {
                distance_ = over;
            } else {
                distance_ = cycle_.total() - over;
                // The lead-in ends at the last waypoint, so the first ping-pong leg runs
                // backwards.
                direction_ = -1.0f;
            }
        }
    } else {
        distance_ += direction_ * step;
    }
    if (onCycle_) {
        const float total = cycle_.total();
        if (endMode == EndMode::Loop) {
            distance_ = std::fmod(distance_, total);
            if (distance_ < 0.0f) distance_ += total;
        } else {
            // Each pass reflects the distance at an end: 8.3 on a track of 8 becomes 7.7, heading
            // back. A step longer than the track may need several passes; the count is bounded and
            // the clamp settles what remains.
            for (int guard = 0; guard < 8 && (distance_ < 0.0f || distance_ > total); ++guard) {
                if (distance_ < 0.0f) distance_ = -distance_, direction_ = 1.0f;
                if (distance_ > total) distance_ = 2.0f * total - distance_, direction_ = -1.0f;
            }
            distance_ = std::clamp(distance_, 0.0f, total);
        }
    }
    Vec3 tangent;
    const Vec3 pos = (onCycle_ ? cycle_ : lead_).at(distance_, &tangent);
    object().setPosition(pos);
    if (faceAlongPath) {
        // Tangents point along increasing distance, so they are reversed on the way back to face
        // the direction of travel.
        if (direction_ < 0.0f) tangent = -tangent;
        Vec3 flat(tangent.x, 0.0f, tangent.z);
        // Runners stay upright; only a vertical stretch of path tilts them.
        const Vec3 dir = glm::length(flat) > 1e-6f ? flat : tangent;
        if (glm::length(dir) > 1e-6f) object().setRotation(lookRotation(glm::normalize(dir)));
    }
}

}  // namespace engine
