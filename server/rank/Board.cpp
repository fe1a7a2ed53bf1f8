/*
 * Carries out the leaderboard's operations on top of a Store and a WriteQueue. Reads run at once
 * on the calling thread through a reader that thread keeps. Changes are posted as a pair of
 * functions: the first works inside a write transaction, the second learns whether it was
 * committed and answers the caller. The two share their result through a shared_ptr, so nothing is
 * reported as done before the commit.
 */
#include "server/rank/Board.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "server/rank/Credentials.h"
#include "server/rank/Places.h"

namespace server {
namespace {

// Wall-clock time, because it is compared with times reckoned from a player's stored creation
// time; a steady clock would not carry across restarts.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Failure storeFailure() { return Failure{503, "store_unavailable", "the leaderboard could not store this; try again"}; }

}  // namespace

// One reader per serving thread and store; a reader that failed is opened afresh.
thread_local std::unique_ptr<Reader> tReader;
// Remembers which store the thread's reader came from, so a thread that turns to another Board
// does not read from the wrong store.
thread_local const Store* tReaderOwner = nullptr;

Reader& Board::reader() {
    if (!tReader || tReaderOwner != &store_) {
        tReader = store_.openReader();
        tReaderOwner = &store_;
    }
    return *tReader;
}

// Affects the calling thread alone; its next reader() call opens a new one.
void Board::dropReader() { tReader.reset(); }

void Board::registerPlayer(std::function<void(const std::string&, const std::string&)> done,
                           std::function<void(Failure)> failed) {
    auto creds = std::make_shared<Credentials>(makeCredentials());
    // The transaction is given only the hash. The token itself goes to the done callback after the
    // commit.
    const std::string hash = hashToken(creds->token);
    const int64_t now = nowMs();
    writes_.post({}, [creds, hash, now](WriteTxn& txn) { txn.insertPlayer(creds->id, hash, now); },
                 [creds, done = std::move(done), failed = std::move(failed)](bool committed) {
                     if (committed) done(creds->id, creds->token);
                     else failed(storeFailure());
                 });
}

void Board::submit(const std::string& id, const std::string& token, Submission s, std::function<void(Row)> done,
                   std::function<void(Failure)> failed) {
    // The same answer for an unknown id and a wrong token: ids are public.
    if (!tokenMatches(id, token))
        return failed(Failure{401, "bad_token", "the token does not belong to this player"});
    struct Outcome {
        std::optional<Failure> refusal;
        Row row;
    };
    auto out = std::make_shared<Outcome>();
    const int64_t now = nowMs();
    const Rules rules = rules_;
    writes_.post(
        id,
        [id, s = std::move(s), now, rules, out](WriteTxn& txn) {
            // Clears the result first, so that running this function again would not carry over an
            // earlier refusal.
            out->refusal.reset();
            std::optional<PlayerState> p = txn.playerForUpdate(id);
            if (!p) {
                out->refusal = Failure{401, "bad_token", "the token does not belong to this player"};
                return;
            }
            // Without trusted forms a submission only names the player and puts a newcomer on
            // the board at the start; the place rises through verified records alone.
            const int64_t score = rules.trustForms ? s.progress.score() : leaderboard::Progress{}.score();
            // A newcomer counts as rising whatever the score; a ranked player needs a strictly
            // higher one, so an equal or lower score changes at most the name.
            const bool rises = !p->ranked || score > p->score;
            if (rises && rules.times &&
                now < earliestMs(*rules.times, rules.riseBurst, p->createdMs, leaderboard::Progress::fromScore(score)))
                out->refusal = Failure{422, "too_fast", "the level rose faster than levels can be played"};
            // A refusal leaves before the first change, so a submission that is too fast does not
            // rename the player either.
            if (out->refusal) return;
            if (s.name != p->name) txn.setName(id, s.name);
            if (rises) txn.setScore(id, p->ranked ? std::optional<int64_t>(p->score) : std::nullopt, score, now);
            // The row's address is handed over here; it stays valid because the reply function
            // shares ownership of out.
            txn.rowAfterBatch(id, &out->row);
        },
        [out, done = std::move(done), failed = std::move(failed)](bool committed) {
            // A failed commit is reported ahead of a refusal, since nothing decided in that
            // transaction can be relied on.
            if (!committed) failed(storeFailure());
            else if (out->refusal) failed(*out->refusal);
            else done(std::move(out->row));
        });
}

bool Board::tokenMatches(const std::string& id, const std::string& token) {
    const std::optional<std::string> hash = reader().tokenHash(id);
    // An unknown id has no hash and gives false. The server:: prefix is needed because this member
    // hides the free function of the same name.
    return hash && server::tokenMatches(token, *hash);
}

void Board::applyWin(const std::string& id, VerifiedWin win, std::function<void(WinOutcome)> done) {
    auto out = std::make_shared<WinOutcome>();
    const int64_t now = nowMs();
    const Rules rules = rules_;
    writes_.post(
        id,
        [id, win, now, rules, out](WriteTxn& txn) {
            *out = WinOutcome{};
            std::optional<PlayerState> p = txn.playerForUpdate(id);
            if (!p) {
                out->kind = WinOutcome::Kind::UnknownPlayer;
                return;
            }
            const leaderboard::Progress place =
                p->ranked ? leaderboard::Progress::fromScore(p->score) : leaderboard::Progress{};
            const LevelAt next = nextLevel(place);
            // Wins count strictly in order. This also handles a repeated record: the first one
            // moves the player on, and the second no longer matches the next level.
            if (!(next == LevelAt{win.set, win.index})) {
                out->kind = WinOutcome::Kind::NotNextLevel;
                out->reason = std::string("the player is at ") + leaderboard::levelSetName(next.set) + " " +
                              std::to_string(next.index + 1) + ", not at the level the record won";
                return;
            }
            const leaderboard::Progress after = placeAfterWin(place);
            if (rules.times) {
                const int64_t at = earliestMs(*rules.times, rules.riseBurst, p->createdMs, after);
                // The place is left alone and the caller learns when the same win would pass: with
                // now 5000 and at 8000, retryAtMs is 8000.
                if (now < at) {
                    out->kind = WinOutcome::Kind::TooFast;
                    out->retryAtMs = at;
                    return;
                }
            }
            txn.setScore(id, p->ranked ? std::optional<int64_t>(p->score) : std::nullopt, after.score(), now);
        },
        [out, done = std::move(done)](bool committed) {
            // Replaces whatever the transaction decided, as none of it was stored.
            if (!committed) out->kind = WinOutcome::Kind::StoreFailed;
            done(*out);
        });
}

std::optional<Row> Board::player(const std::string& id) { return reader().player(id); }

int64_t Board::rankedPlayers() { return reader().rankedPlayers(); }

// Returns one page and the cursors to its neighbours; if both cursors are given, before wins.
// Asking for limit + 1 rows shows whether more follow without a count: with a limit of 20, a 21st
// row proves it and is dropped.
Page Board::top(std::optional<Cursor> after, std::optional<Cursor> before, int limit) {
    Page page;
    Reader& r = reader();
    if (before) {
        page.rows = r.before(*before, limit + 1);
        const bool more = int(page.rows.size()) > limit;
        if (more) page.rows.pop_back();
        // Reading backwards yields the rows nearest the cursor first, so the extra row dropped
        // above is the farthest one, and the rest are turned into board order here.
        std::reverse(page.rows.begin(), page.rows.end());
        if (more && !page.rows.empty()) page.prev = Cursor{page.rows.front().score, page.rows.front().seq};
        if (!page.rows.empty()) page.next = Cursor{page.rows.back().score, page.rows.back().seq};
        else page.next = before;
        return page;
    }
    page.rows = r.after(after, limit + 1);
    const bool more = int(page.rows.size()) > limit;
    if (more) page.rows.pop_back();
    if (more) page.next = Cursor{page.rows.back().score, page.rows.back().seq};
    // A page reached through a cursor has rows before it, so it gets a way back; the first page
    // gets none.
    if (after) page.prev = page.rows.empty() ? after : std::optional<Cursor>(Cursor{page.rows.front().score, page.rows.front().seq});
    return page;
}

std::optional<std::vector<Row>> Board::around(const std::string& id, int above, int below) {
    Reader& r = reader();
    std::optional<Row> me = r.player(id);
    if (!me) return std::nullopt;
    // The cursor leaves out the player's own row, which is therefore added between the two reads.
    // Near the ends the list is shorter: for the top player, 2 above and 2 below gives at most 3
    // rows.
    const Cursor at{me->score, me->seq};
    std::vector<Row> rows = above > 0 ? r.before(at, above) : std::vector<Row>{};
    std::reverse(rows.begin(), rows.end());
    rows.push_back(*me);
    if (below > 0) {
        std::vector<Row> after = r.after(at, below);
        rows.insert(rows.end(), after.begin(), after.end());
    }
    return rows;
}

}  // namespace server
