// getaway_replay [--assets-dir DIR] [--hashes] (--store SETTINGS.DB | RECORD.json...)
//
// Plays winning attempts again as the leaderboard service does (game/verify/RecordVerifier.h) and
// prints one line per record: its id, the verdict code, the frames played, the final state hash
// and the reason. The records are files of record JSON, or those a game keeps in its settings
// store (the data folder's settings.db). --hashes prints the state hash after every frame as well
// ("step N HASH"). Exits with 0 only when every record was won.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/cli/StrictOptions.h"
#include "engine/core/Log.h"
#include "engine/store/SqliteSettings.h"
#include "game/ranking/WinRecordStore.h"
#include "game/verify/RecordVerifier.h"

int main(int argc, char** argv) {
    CLI::App app{"Plays winning attempts again on the shipped level data and says whether each wins."};
    cli::keepRules(app);
    std::string assets, store;
    std::vector<std::string> files;
    bool hashes = false;
    app.add_option("--assets-dir", assets, "the shipped data to verify against (default: the build's)");
    app.add_option("--store", store, "a game's settings store: verify the records it keeps");
    app.add_flag("--hashes", hashes, "print the state hash after every frame");
    app.add_option("records", files, "files of record JSON");
    if (const int code = cli::parseOrExit(app, argc, argv); code >= 0) return code;
    if (store.empty() == files.empty()) {
        std::fprintf(stderr, "getaway_replay: give either --store or record files\n");
        return 2;
    }
    if (!assets.empty()) replay::setVerifierDataDir(assets);

    std::vector<std::pair<std::string, std::string>> texts;  // name, JSON text
    if (!store.empty()) {
        engine::Log log;
        log.setEcho(false);
        engine::SqliteSettings settings(store, log);
        for (const WinRecordStore::Kept& k : WinRecordStore::kept(settings)) texts.emplace_back(k.id, k.text);
    }
    for (const std::string& f : files) {
        std::ifstream in(f, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "getaway_replay: %s: cannot be read\n", f.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        texts.emplace_back(f, ss.str());
    }
    bool allWon = !texts.empty();
    for (const auto& [name, text] : texts) {
        std::string error;
        replay::RecordFault fault;
        const auto record = replay::parseWinRecord(text, error, &fault);
        replay::VerifyResult v;
        if (!record) v = replay::verifyRecordText(text);
        else
            v = replay::verifyRecord(*record, [&](int step, std::uint64_t h) {
                if (hashes) std::printf("step %d %s\n", step, replay::hex64(h).c_str());
            });
        std::printf("%s %s %d %s %s\n", name.c_str(), std::string(replay::verdictCode(v.verdict)).c_str(), v.steps,
                    replay::hex64(v.stateHash).c_str(), v.reason.c_str());
        allWon = allWon && v.verdict == replay::VerifyVerdict::Won;
    }
    return allWon ? 0 : 1;
}
