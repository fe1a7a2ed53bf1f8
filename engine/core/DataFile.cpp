/*
 * Reads data files under fixed limits and reports each failure as a message for the caller. The
 * file's kind and size are checked before its bytes are read, then the text is parsed event by
 * event into a tree, stopping at the first broken limit. A separate check keeps relative paths
 * inside a root folder, and a small helper folds text onto one line.
 */
#include "engine/core/DataFile.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/core/DataLimits.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

/// Builds the document from parse events with an explicit stack, so that depth costs no native
/// stack, and stops at the first event past a limit.
class BoundedBuilder : public nlohmann::json_sax<Json> {
public:
    // Open frames hold pointers into this tree, so the builder must stay where it is while parsing
    // runs.
    Json root;
    std::string error;

    bool null() override { return put(Json(nullptr)); }
    bool boolean(bool b) override { return put(Json(b)); }
    bool number_integer(number_integer_t n) override { return put(Json(n)); }
    bool number_unsigned(number_unsigned_t n) override { return put(Json(n)); }
    bool number_float(number_float_t d, const string_t&) override { return put(Json(d)); }
    bool string(string_t& s) override { return put(Json(std::move(s))); }
    bool binary(binary_t&) override { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    // The key arrives before its value and waits in the frame until place uses it.
    bool key(string_t& k) override {
        Frame& f = frames_.back();
        auto& fields = f.value->get_ref<Json::object_t&>();
        // Without this test a repeated field would be lost silently, since emplace in place keeps
        // the first value.
        if (fields.find(k) != fields.end()) {
            f.key.clear();  // the object is where the mistake is
            return fail("field '" + k + "' is given twice; each field may appear once");
        }
        // Tested before the new field is added, so an object may hold exactly the limit and the
        // next key fails.
        if (fields.size() >= limits::kMaxObjectFields) {
            f.key.clear();
            return fail("an object holds more than " + std::to_string(limits::kMaxObjectFields) + " fields");
        }
        f.key = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." reads better
        // without the library's bracketed id.
        if (const auto b = what.find("] "); what.rfind("[json.exception", 0) == 0 && b != std::string::npos)
            what = what.substr(b + 2);
        error = "not valid JSON (" + what + ")";
        return false;
    }

private:
    struct Frame {
        // Points at the value's slot inside its parent. It stays valid because new values go only
        // to the innermost frame, so a parent array cannot grow while a child is open.
        Json* value;
        std::string key;   // the field being read, in an object
        long index = -1;   // the element being read, in an array
    };
    std::vector<Frame> frames_;

    /// Where the next value goes, named for diagnostics.
    std::string path() const {
        // Joins the open frames from the outside in. A repeated field in the third element of
        // "tracks" is reported at "tracks[2]", as that object's own key was cleared.
        std::string p;
        for (const Frame& f : frames_) {
            if (f.value->is_array()) {
                if (f.index >= 0) p += "[" + std::to_string(f.index) + "]";
            } else if (!f.key.empty()) {
                p += (p.empty() ? "" : ".") + f.key;
            }
        }
        return p;
    }
    bool fail(const std::string& message) {
        const std::string where = path();
        error = where.empty() ? message : where + ": " + message;
        return false;
    }
    Json* place(Json v) {
        // With no frame open, the value is the document itself.
        if (frames_.empty()) {
            root = std::move(v);
            return &root;
        }
        Frame& f = frames_.back();
        if (f.value->is_array()) {
            ++f.index;
            f.value->push_back(std::move(v));
            return &f.value->back();
        }
        auto& fields = f.value->get_ref<Json::object_t&>();
        // Returns the stored slot, so that open can push a frame for it. The key is copied and
        // stays in the frame for path.
        return &fields.emplace(f.key, std::move(v)).first->second;
    }
    bool put(Json v) {
        place(std::move(v));
        return true;
    }
    bool open(Json empty) {
        if (int(frames_.size()) >= limits::kMaxJsonDepth) {
            // The path down there would be longer than any line; the depth says enough.
            error = "arrays and objects are nested more than " + std::to_string(limits::kMaxJsonDepth) + " deep";
            return false;
        }
        // The container must be placed while its parent is still the last frame; pushing first
        // would put it inside itself.
        Json* slot = place(std::move(empty));
        frames_.push_back({slot, {}, -1});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return true;
    }
};

}  // namespace

bool readDataText(const fs::path& path, std::size_t maxBytes, std::string& out, std::string& error) {
    std::error_code ec;
    // Follows symbolic links, so a link is judged by what it leads to.
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        error = "cannot open the file (it does not exist)";
        return false;
    }
    if (fs::is_directory(st)) {
        error = "is a directory, not a file";
        return false;
    }
    // Settled before opening, because opening a pipe can wait for a writer.
    if (!fs::is_regular_file(st)) {
        error = "is not a regular file (a device, pipe or socket); it is not read";
        return false;
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read the file (" + ec.message() + ")";
        return false;
    }
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (size > maxBytes) {
        error = "holds " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                " a data file may hold";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    out.assign(std::size_t(size), '\0');
    in.read(out.data(), std::streamsize(size));
    // Fewer bytes than expected, as when the file shrank meanwhile, is a failure and not a short
    // result.
    if (std::size_t(in.gcount()) != size) {
        error = "cannot read the file";
        return false;
    }
    // A file that grew while it was read is cut at the size checked above.
    return true;
}

bool parseDataJson(std::string_view text, Json& out, std::string& error) {
    BoundedBuilder b;
    // The final argument makes parsing strict: anything but whitespace after the value is an
    // error.
    const bool ok = Json::sax_parse(text.begin(), text.end(), &b, nlohmann::detail::input_format_t::json, true);
    if (!ok) {
        error = b.error.empty() ? "not valid JSON" : b.error;
        return false;
    }
    // Reached only on success, so a failed parse leaves the caller's value untouched.
    out = std::move(b.root);
    return true;
}

bool readDataJson(const fs::path& path, Json& out, std::string& error) {
    std::string text;
    // The text is parsed only if it was read, so the error comes from the step that failed.
    return readDataText(path, limits::kMaxDataFileBytes, text, error) && parseDataJson(text, out, error);
}

bool confinedPath(const fs::path& root, std::string_view rel, fs::path& resolved, std::string& error) {
    const fs::path p{std::string(rel)};
    if (rel.empty()) {
        error = "must name a file inside the assets folder, not an empty path";
        return false;
    }
    // A path with a root would replace the folder when joined to it, wholly or in part. The root
    // name is tested separately because "C:file" on Windows has one without being absolute.
    if (rel.find('\0') != std::string_view::npos || p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        error = "must be a path inside the assets folder, not '" + std::string(rel) + "'";
        return false;
    }
    // Whole parts are compared, so a name such as "a..b" is allowed.
    for (const fs::path& part : p)
        if (part == "..") {
            error = "must be a path inside the assets folder, without '..', not '" + std::string(rel) + "'";
            return false;
        }
    // A symbolic link inside the folder may still lead out of it.
    std::error_code ec;
    // Resolves the part of the path that exists and keeps the rest, so a file that does not exist
    // yet can still be checked.
    const fs::path base = fs::weakly_canonical(root, ec);
    const fs::path full = fs::weakly_canonical(root / p, ec);
    if (ec) {
        error = "cannot resolve '" + std::string(rel) + "' in the assets folder";
        return false;
    }
    // Compares part by part, not as text: "/data/assets2" does not count as inside "/data/assets".
    // The path is inside only when every part of the root is matched.
    const auto mismatch = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (mismatch.first != base.end()) {
        error = "must be a path inside the assets folder; '" + std::string(rel) + "' leads out of it";
        return false;
    }
    resolved = root / p;
    return true;
}

std::string oneLine(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // A run of line breaks becomes one separator, and a run at the end is dropped:
        // "a\r\n\nb\n" gives "a; b".
        if (c == '\r' || c == '\n') {
            while (i + 1 < s.size() && (s[i + 1] == '\r' || s[i + 1] == '\n')) ++i;
            if (i + 1 < s.size()) r += "; ";
        } else {
            r += c;
        }
    }
    return r;
}

}  // namespace engine
