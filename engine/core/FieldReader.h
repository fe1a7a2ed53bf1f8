#pragma once
// Binds a component's fields from its data description, reporting the file, object and field of
// every mistake. References to other objects are resolved once the whole hierarchy exists.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DataLimits.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"

namespace engine {

class LoadContext;

/// A JSON number that a float holds: finite and within range. Anything else (a string, an
/// overflowing 1e300, a NaN) is refused and leaves `out` unchanged.
bool jsonFloat(const Json& v, float& out);
/// A JSON integer that an int32 holds.
bool jsonInt32(const Json& v, int32_t& out);

/// The longest list a data file may give one field (points, materials, templates): far above any
/// level's need, low enough that a runaway file cannot stall a load.
constexpr size_t kMaxFieldListLength = limits::kMaxFieldListLength;

class FieldReader {
public:
    FieldReader(LoadContext& ctx, const Json& fields, std::string objectName, std::string componentType);

    bool has(std::string_view key) const;
    /// Each `read` leaves `out` as it was when the field is absent; a field of the wrong type is
    /// reported and also leaves `out` unchanged. Returns whether a value was read.
    bool read(std::string_view key, float& out);
    /// A number from `lo` to `hi`; one outside is reported with `expected` ("degrees from 1 to
    /// 179") and leaves `out` unchanged.
    bool readIn(std::string_view key, float& out, float lo, float hi, const std::string& expected);
    bool read(std::string_view key, double& out);
    bool read(std::string_view key, int32_t& out);
    bool read(std::string_view key, bool& out);
    bool read(std::string_view key, std::string& out);
    bool read(std::string_view key, Vec2& out);
    bool read(std::string_view key, Vec3& out);
    /// "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] with channels 0..1.
    bool readColor(std::string_view key, Color& out);
    bool read(std::string_view key, std::vector<std::string>& out);
    bool read(std::string_view key, std::vector<Vec3>& out);
    bool read(std::string_view key, std::vector<Color>& out);

    /// An object of the same file (or template) by name, or by a path "Parent/Child".
    bool readObject(std::string_view key, ObjectHandle& out);
    /// The component of type T on the named object.
    template <class T>
    bool readComponent(std::string_view key, Handle<T>& out) {
        Handle<T>* slot = &out;
        const std::string field(key);
        return deferObject(key, [this, slot, field](Object* o) {
            T* c = o ? o->getComponent<T>() : nullptr;
            if (o && !c) report(field, "object '" + o->name() + "' has no component of the expected type");
            *slot = c;
        });
    }
    /// A template: a data file path ("levels/easy/01.json") or "#name" for one of this file's
    /// "templates".
    bool readTemplate(std::string_view key, TemplateRef& out);
    bool readTemplates(std::string_view key, std::vector<TemplateRef>& out);

    /// The raw value, or null.
    const Json& raw(std::string_view key) const;
    /// Reports the field as missing when it is absent; returns whether it is present.
    bool require(std::string_view key);
    void report(std::string_view key, const std::string& message);
    /// Reports each field not among `known` (a misspelt key that would otherwise be silently
    /// ignored); "type" is always known. Returns whether every field was.
    bool reportUnknown(std::initializer_list<std::string_view> known);
    bool ok() const { return ok_; }
    LoadContext& context() { return ctx_; }

private:
    bool deferObject(std::string_view key, std::function<void(Object*)> apply);
    const Json* find(std::string_view key) const;

    LoadContext& ctx_;
    const Json& fields_;
    std::string objectName_;
    std::string componentType_;
    bool ok_ = true;
};

}  // namespace engine
