#include "engine/text/FontSet.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/text/FaceData.h"

namespace engine::text {

namespace {

FT_Library lib(void* p) { return static_cast<FT_Library>(p); }

std::function<void(const std::string&)>& missingFaceHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

}  // namespace

void setMissingFaceHandler(std::function<void(const std::string& file)> handler) {
    missingFaceHandler() = std::move(handler);
}

bool defaultIgnorable(uint32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

std::vector<FaceSpec> FontSet::defaultChain(Style style) {
    const bool b = style == Style::Bold;
    return {
        {b ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf", 0, kLatin | kCommon, false},
        // The rest of the UI face where it is cut down (the page; web/tools/subset_faces.py).
        {b ? "DejaVuSans-Bold-Rest.ttf" : "DejaVuSans-Rest.ttf", 0, kLatin | kCommon, false, true},
        {b ? "NotoSans-Bold.ttf" : "NotoSans-Regular.ttf", 0, kLatin | kCommon, false},
        {b ? "NotoSansArabic-Bold.ttf" : "NotoSansArabic-Regular.ttf", 0, kArabic, false},
        {b ? "NotoSansHebrew-Bold.ttf" : "NotoSansHebrew-Regular.ttf", 0, kHebrew, false},
        {b ? "NotoSansDevanagari-Bold.ttf" : "NotoSansDevanagari-Regular.ttf", 0, kDevanagari, false},
        {b ? "NotoSansThai-Bold.ttf" : "NotoSansThai-Regular.ttf", 0, kThai, false},
        // One weight of CJK for both styles: the collection is large, and its first face (the
        // Japanese one) covers Han, kana and Hangul.
        {"NotoSansCJK-Regular.ttc", 0, kCjk | kCommon, false},
        {"NotoColorEmoji.ttf", 0, kEmoji | kCommon, true},
    };
}

FontSet::FontSet(std::string folder)
    : FontSet(std::move(folder), defaultChain(Style::Regular), defaultChain(Style::Bold)) {}

FontSet::FontSet(std::string folder, std::vector<FaceSpec> regular, std::vector<FaceSpec> bold)
    : folder_(std::move(folder)) {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) errors_.push_back("FreeType did not start");
    library_ = l;
    addChain(regular, chains_[0]);
    addChain(bold, chains_[1]);
}

FontSet::~FontSet() {
    for (auto& f : faces_) {
        if (f->hb) hb_font_destroy(f->hb);
        if (f->ft) FT_Done_Face(f->ft);
    }
    if (library_) FT_Done_FreeType(lib(library_));
}

void FontSet::addChain(const std::vector<FaceSpec>& specs, std::vector<int>& chain) {
    for (const FaceSpec& s : specs) {
        int id = -1;
        for (size_t i = 0; i < faces_.size(); ++i)
            if (faces_[i]->spec.file == s.file && faces_[i]->spec.index == s.index) id = int(i);
        if (id < 0) {
            auto f = std::make_unique<FaceData>();
            f->spec = s;
            faces_.push_back(std::move(f));
            id = int(faces_.size() - 1);
        }
        chain.push_back(id);
    }
}

bool FontSet::open(int face) {
    FaceData& f = *faces_[size_t(face)];
    if (f.tried) return f.ft != nullptr;
    f.tried = true;
    if (!library_) return false;
    const std::string path = folder_ + "/" + f.spec.file;
    if (f.spec.optional && !missingFaceHandler() && !std::ifstream(path).good()) return false;
    if (missingFaceHandler() && !std::ifstream(path).good()) {
        // Asked for once; the text is drawn from the rest of the chain until it arrives.
        if (!f.requested) missingFaceHandler()(f.spec.file);
        f.requested = true;
        return false;
    }
    FT_Face ft = nullptr;
    if (FT_New_Face(lib(library_), path.c_str(), f.spec.index, &ft) != 0) {
        errors_.push_back("font '" + path + "' cannot be opened");
        return false;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
        FT_Done_Face(ft);
        errors_.push_back("font '" + path + "' cannot be read");
        return false;
    }
    hb_face_t* hf = hb_face_create(blob, unsigned(f.spec.index));
    hb_blob_destroy(blob);
    f.hb = hb_font_create(hf);
    f.unitsPerEm = int(hb_face_get_upem(hf));
    hb_face_destroy(hf);
    f.ft = ft;
    if (f.spec.colour && ft->num_fixed_sizes > 0) {
        FT_Select_Size(ft, 0);
        f.strikePpem = int(ft->available_sizes[0].y_ppem >> 6);
    }
    return true;
}

bool FontSet::usable(std::string* error) {
    if (!chains_[0].empty() && open(chains_[0][0])) return true;
    if (error) *error = errors_.empty() ? "no faces" : errors_.back();
    return false;
}

FaceData* FontSet::data(int face) {
    if (face < 0 || size_t(face) >= faces_.size() || !open(face)) return nullptr;
    return faces_[size_t(face)].get();
}

bool FontSet::retry(const std::string& file) {
    bool any = false;
    for (auto& f : faces_)
        if (f->spec.file == file && !f->ft) {
            f->tried = false;
            any = true;
        }
    return any;
}

const FaceSpec& FontSet::spec(int face) const { return faces_[size_t(face)]->spec; }

bool FontSet::hasGlyph(int face, uint32_t cp) {
    FaceData* f = data(face);
    return f && FT_Get_Char_Index(f->ft, cp) != 0;
}

int FontSet::openedFaces() const {
    return int(std::count_if(faces_.begin(), faces_.end(), [](const auto& f) { return f->ft != nullptr; }));
}

bool FontSet::covers(int face, const uint32_t* cps, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!defaultIgnorable(cps[i]) && !hasGlyph(face, cps[i])) return false;
    return n > 0;
}

int FontSet::pick(const uint32_t* cps, size_t n, uint32_t group, Style style) {
    const std::vector<int>& chain = chains_[style == Style::Bold ? 1 : 0];
    if (chain.empty()) return 0;
    // Emoji are drawn in colour even where an earlier face has a plain symbol for them.
    if (group & kEmoji)
        for (int face : chain)
            if (spec(face).colour && covers(face, cps, n)) return face;
    // A face made for the cluster's script first: the UI face has Arabic and Hebrew letters
    // too, but the faces drawn for those scripts set them better.
    for (int face : chain) {
        if ((spec(face).scripts & group) && covers(face, cps, n)) return face;
        const FaceData& f = *faces_[size_t(face)];
        // A face of the script that is being fetched is waited for: the later faces of the
        // chain (the colour emoji for a full-width colon) are not fetched in its place.
        if ((spec(face).scripts & group) && f.requested && !f.ft) return chain[0];
    }
    // Then any face that has it: faces open for this only when they are for every script.
    for (int face : chain) {
        const bool opened = faces_[size_t(face)]->tried;
        if ((opened || spec(face).scripts == 0) && covers(face, cps, n)) return face;
    }
    // No face has all of it: the first one with its base character, else the UI face's box.
    for (int face : chain)
        if (faces_[size_t(face)]->tried && hasGlyph(face, cps[0])) return face;
    return chain[0];
}

LineMetrics FontSet::metrics(float px, Style style) {
    LineMetrics m;
    const std::vector<int>& chain = chains_[style == Style::Bold ? 1 : 0];
    FaceData* f = chain.empty() ? nullptr : data(chain[0]);
    if (!f) {
        m.ascent = px * 0.8f;
        m.descent = -px * 0.2f;
        m.height = px * 1.2f;
        return m;
    }
    const float k = px / float(f->ft->units_per_EM);
    m.ascent = float(f->ft->ascender) * k;
    m.descent = float(f->ft->descender) * k;
    m.height = float(f->ft->height) * k;
    return m;
}

}  // namespace engine::text
