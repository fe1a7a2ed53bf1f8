/*
 * Hashes level files, solver sources and the player family's description into short hex strings
 * that change with their input. Files are gathered as paths relative to the root, sorted, packed
 * into one byte string and digested, so neither the checkout's location nor directory order
 * affects the result. An empty string signals failure.
 */
#include "tools/solver/Fingerprint.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "tools/solver/PlayerModel.h"

namespace fs = std::filesystem;

namespace getaway::solver {

namespace {

std::string hexDigest(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 || EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Two characters a byte, so the first 8 digest bytes fill the 16; byte 0x3f becomes "3f".
    for (unsigned int i = 0; i < length && out.size() < 16; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::vector<std::string> filesUnder(const std::string& root, const std::string& folder, bool recursive,
                                    const std::vector<std::string>& extensions) {
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path base = fs::path(root) / folder;
    auto take = [&](const fs::directory_entry& e) {
        if (!e.is_regular_file()) return;
        const std::string ext = e.path().extension().string();
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) return;
        // Forward slashes on every platform, since the path itself is hashed.
        out.push_back(fs::relative(e.path(), root).generic_string());
    };
    if (recursive) {
        // With ec passed, a folder that cannot be opened yields no entries instead of throwing.
        for (const auto& e : fs::recursive_directory_iterator(base, ec)) take(e);
    } else {
        for (const auto& e : fs::directory_iterator(base, ec)) take(e);
    }
    return out;
}

}  // namespace

// The path is folded as text without touching the disk: /game/assets/.. becomes /game/.
std::string sourceRoot() { return (fs::path(GETAWAY_ASSETS_DIR) / "..").lexically_normal().string(); }

std::string fingerprintFiles(const std::string& root, std::vector<std::string> relativePaths) {
    std::sort(relativePaths.begin(), relativePaths.end());
    std::string all;
    for (const std::string& p : relativePaths) {
        std::ifstream in(fs::path(root) / p, std::ios::binary);
        if (!in) return {};
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Name and length go in front of the bytes, so renaming a file, or moving text from the
        // end of one to the start of the next, changes what is hashed.
        all += p + '\n' + std::to_string(bytes.size()) + '\n' + bytes;
    }
    return hexDigest(all);
}

std::string levelDataFingerprint(const std::string& root) {
    std::vector<std::string> files = filesUnder(root, "data/levels", true, {".json"});
    const std::vector<std::string> pieces = filesUnder(root, "data/templates", false, {".json"});
    files.insert(files.end(), pieces.begin(), pieces.end());
    return fingerprintFiles(root, files);
}

std::string solverFingerprint(const std::string& root) {
    // Takes in this folder's own sources, so even an edited comment gives a new fingerprint.
    return fingerprintFiles(root, filesUnder(root, "tools/solver", false, {".cpp", ".h"}));
}

std::string familyFingerprint() { return hexDigest(describeFamily(playerFamily())); }

}  // namespace getaway::solver
