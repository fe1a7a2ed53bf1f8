#pragma once
// The faces text is drawn with, as a fallback chain per style: the UI face first, then Noto faces
// for Latin/Greek/Cyrillic, Arabic, Hebrew, Devanagari, Thai, CJK and colour emoji. Each grapheme
// cluster takes the first face made for its script that has every one of its characters, else
// the first face of the chain that has them. A face is
// opened the first time a cluster of one of its scripts reaches it, so the large CJK and emoji
// faces cost nothing until a name needs them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

enum class Style : uint8_t { Regular, Bold };

/// Which scripts a face is opened for (bit flags).
enum ScriptGroup : uint32_t {
    kLatin = 1u << 0,  ///< also Greek, Cyrillic, digits and punctuation
    kArabic = 1u << 1,
    kHebrew = 1u << 2,
    kDevanagari = 1u << 3,
    kThai = 1u << 4,
    kCjk = 1u << 5,  ///< Han, kana, Hangul, Bopomofo
    kCommon = 1u << 6,  ///< characters of no one script (symbols, CJK punctuation, emoji)
    kEmoji = 1u << 7,
};

/// One face of the chain: a file in the font folder and the face's index inside it.
struct FaceSpec {
    std::string file;
    int index = 0;
    uint32_t scripts = 0;  ///< ScriptGroup bits of the scripts it is made for; 0: a face for any script
    bool colour = false;   ///< colour bitmaps (emoji), scaled to the text size
    /// A face only some builds ship: the page's UI face is cut down to what its menu draws, and
    /// the rest of it is a file of its own, fetched when a text needs it. Where the file is
    /// missing and nothing fetches it (the desktop, whose UI face is whole), the chain goes on
    /// without it. While any face is being fetched, what its scripts need waits for it, rather
    /// than bringing the later faces too.
    bool optional = false;
};

/// Vertical metrics of a line at one pixel size (the em height), pixels; descent is negative.
struct LineMetrics {
    float ascent = 0, descent = 0, height = 0;
};

struct FaceData;

class FontSet {
public:
    /// The chain of Debian's faces for `style`, by file name.
    static std::vector<FaceSpec> defaultChain(Style style);

    /// Faces are looked up in `folder`. Nothing is opened yet.
    explicit FontSet(std::string folder);
    FontSet(std::string folder, std::vector<FaceSpec> regular, std::vector<FaceSpec> bold);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    /// Whether the first face of the chain (the UI face) opens; `error` says why not.
    bool usable(std::string* error = nullptr);
    const std::string& folder() const { return folder_; }

    /// The face (an index into `faces()`) that draws the cluster `cps[0..n)` of a text in
    /// `style`; `scriptGroup` holds the cluster's ScriptGroup bits. A face made for the script
    /// comes first, then any face that has every character; the UI face when none has.
    int pick(const uint32_t* cps, size_t n, uint32_t scriptGroup, Style style);
    /// Whether face `face` has a glyph for every character of `cps[0..n)` that needs one.
    bool covers(int face, const uint32_t* cps, size_t n);
    /// Whether face `face` maps code point `cp` to a glyph.
    bool hasGlyph(int face, uint32_t cp);
    /// The face's file name (for diagnostics), whether it holds colour bitmaps.
    const FaceSpec& spec(int face) const;
    /// Line metrics of the UI face of `style` at `pixelSize`.
    LineMetrics metrics(float pixelSize, Style style);
    /// Faces opened so far and diagnostics of the ones that failed.
    int openedFaces() const;
    const std::vector<std::string>& errors() const { return errors_; }

    /// The opened face, for the shaper and the atlas; null when it failed to open.
    FaceData* data(int face);
    /// A face file that was missing has arrived in the folder: its faces are tried again.
    /// False when no face of the chain is in that file.
    bool retry(const std::string& file);

private:
    void addChain(const std::vector<FaceSpec>& specs, std::vector<int>& chain);
    bool open(int face);

    std::string folder_;
    std::vector<std::unique_ptr<FaceData>> faces_;
    std::vector<int> chains_[2];
    std::vector<std::string> errors_;
    void* library_ = nullptr;  ///< FreeType's library handle
};

/// Where a face file missing from its folder is asked for (a page fetches the large faces only
/// when a text first needs them); it is called once per file, with the file's name. Without a
/// handler a missing file is an error of the face, as a broken one is.
void setMissingFaceHandler(std::function<void(const std::string& file)> handler);

/// True for characters that need no glyph of their own (joiners, variation selectors, marks of
/// direction): a face lacking them still draws a cluster that holds them.
bool defaultIgnorable(uint32_t cp);

}  // namespace engine::text
