/*
 * Turns plain input values into decisions and plans that the caller carries out. No function here
 * keeps state between calls; the one lasting effect is on the map handed to rememberSquares, whose
 * entries layOutFromTileInfo can later use as starting squares for moved tiles. The layout works
 * in two passes, so that saved rack slots are claimed before free ones are given out.
 */
#include "game/rules/BoardLoading.h"

#include <set>

namespace wd {

namespace {

bool laidAWord(std::optional<MoveKind> kind) {
    // A record of an earlier version carries no kind; its animation map decides alone.
    return !kind || *kind == MoveKind::played;
}

bool hasText(const std::map<std::string, std::string>& row, const std::string& column) {
    const auto it = row.find(column);
    return it != row.end() && !it->second.empty();
}

bool isTrue(const std::map<std::string, std::string>& row, const std::string& column) {
    const auto it = row.find(column);
    return it != row.end() && it->second == "true";
}

}  // namespace

// The forced case comes first and skips the stamp and game checks. The stamp comparison is strict,
// because an equal stamp means this record is already laid out: with a board stamp of 500, a
// record saved at 500 is not replayed and one saved at 501 may be. A record without a game number
// never equals the current game, so it is not replayed either.
bool animateLastMove(const LastMoveInputs& in) {
    if (in.forceLastMove) return true;
    if (!in.refreshing) return false;
    if (!in.lastSaved || *in.lastSaved <= in.boardUpdatedTimeStamp) return false;
    if (in.previousMoveWasMadeInGameNo != in.currentGameNo) return false;
    return laidAWord(in.lastMoveKind);
}

std::optional<std::int64_t> boardStampAfterLayout(const MatchState& match) {
    if (match.lastSaved && match.previousMoveWasMadeInGameNo) return match.lastSaved;
    return std::nullopt;
}

// The result has one entry per tile, in the order of tiles. The second pass relies on this, using
// one index for both lists.
std::vector<TileLayout> layOutFromTileInfo(const std::vector<TileToPlace>& tiles,
                                              const std::map<std::string, TileInfoEntry>& tileInfo,
                                              const std::optional<std::map<std::string, int>>& animationMap,
                                              const std::map<int, SquarePos>& rememberedSquares,
                                              const LayoutInputs& in) {
    std::vector<TileLayout> out;
    out.reserve(tiles.size());
    // Slots held per colour by saved rack entries, so a tile without a usable slot takes a free one.
    std::map<std::string, std::set<int>> held;
    std::vector<std::size_t> needSlot;
    // Rows and columns count from 1. A board size of 0 or less switches the upper limit off.
    auto onBoard = [&](int v) { return v > 0 && (in.boardRowsAndColumns <= 0 || v <= in.boardRowsAndColumns); };

    for (const TileToPlace& t : tiles) {
        TileLayout p;
        p.key = t.key;
        const auto it = tileInfo.find(std::to_string(t.key));
        // Without an entry the layout keeps its defaults, which mean hidden and in the bag.
        if (it == tileInfo.end()) {
            out.push_back(p);
            continue;
        }
        const TileInfoEntry& e = it->second;
        if (e.loc == "rack") {
            p.location = "rack";
            p.alreadyPlayed = e.apl;
            p.inScoringZone = e.isz;
            p.visibility = in.refreshing && in.viewerColor == t.color ? TileVisibility::visible : TileVisibility::hidden;
            // The insert claims the slot and fails if it is held, so the first tile in the list
            // wins. If two red tiles both saved slot 3, the first keeps it and the second waits
            // for the next pass. The range is tested before the insert, so a bad number never
            // occupies a slot. out.size() is the index this tile is about to get.
            if (e.rki && *e.rki >= 1 && *e.rki <= 7 && held[t.color].insert(*e.rki).second) p.rackIndex = e.rki;
            else needSlot.push_back(out.size());
        } else if (e.loc == "board" && e.row && e.col && onBoard(*e.row) && onBoard(*e.col)) {
            p.location = "board";
            p.rackIndex = e.rki;
            p.alreadyPlayed = e.apl;
            p.inScoringZone = e.isz;
            p.square = SquarePos{*e.row, *e.col};
            if (animationMap) {
                const auto order = animationMap->find(std::to_string(t.key));
                if (order != animationMap->end()) p.animationOrder = order->second;
            }
            p.startsOnRememberedSquare = e.wdk && in.animate && rememberedSquares.contains(t.key);
            // The next lines override each other in order. A tile of the last move first counts as
            // visible, then is hidden until its turn if the match is online and animated. A tile
            // that slides from its remembered square must be seen from the start, so that rule
            // comes last and wins.
            p.visibility = in.fadeIn && !p.animationOrder && !e.wdk ? TileVisibility::fadeIn : TileVisibility::visible;
            if (in.online && in.animate && p.animationOrder) p.visibility = TileVisibility::hiddenUntilAnimated;
            if (p.startsOnRememberedSquare) p.visibility = TileVisibility::visible;
            p.wendraked = p.startsOnRememberedSquare;
        }
        out.push_back(p);
    }
    // Rack tiles without a usable slot, in key order: the lowest free slot of their colour's rack.
    for (std::size_t i : needSlot) {
        TileLayout& p = out[i];
        const std::string& color = tiles[i].color;
        // Each colour has its own set of held slots. With 1, 2 and 4 held, the first waiting tile
        // takes 3 and the next takes 5.
        for (int slot = 1; slot <= 7; ++slot)
            if (held[color].insert(slot).second) {
                p.rackIndex = slot;
                break;
            }
        // The whole layout is reset, not just its location, so the flags and visibility set for
        // the rack do not stay on a bag tile.
        if (!p.rackIndex) {  // a full rack: the tile stays in its bag
            const int key = p.key;
            p = TileLayout{};
            p.key = key;
        }
    }
    return out;
}

// A tile without a square leaves its older entry untouched.
void rememberSquares(std::map<int, SquarePos>& remembered,
                     const std::vector<std::pair<int, std::optional<SquarePos>>>& tiles) {
    for (const auto& [key, square] : tiles)
        if (square) remembered[key] = *square;
}

// If either column is absent or empty, the default result asks for nothing. With racksSaved
// "false" and challengeAccepted "true", the racks are saved, the challenge is left alone and the
// row is written. writeRow depends only on both texts being there.
RackShowActions rackShowActionsFor(const std::map<std::string, std::string>& row) {
    RackShowActions a;
    if (!hasText(row, "racksSaved") || !hasText(row, "challengeAccepted")) return a;
    a.saveRacks = !isTrue(row, "racksSaved");
    a.acceptChallenge = !isTrue(row, "challengeAccepted");
    a.writeRow = true;
    return a;
}

bool seatLeft(std::optional<MoveKind> kind) {
    return kind == MoveKind::resigned || kind == MoveKind::declined || kind == MoveKind::expired;
}

// The early returns set the priority. Unseen winners come before a stored push and leave it in
// place, so a later load can still show it.
NoticePlan noticeAfterLoading(const NoticeInputs& in) {
    NoticePlan plan;
    if (!in.online) return plan;
    if (in.winnersUnseen) {
        plan.notice = Notice::endPopup;
        return plan;
    }
    const bool storedIsChat = in.storedPushKind == MoveKind::chat;
    if (in.chatViewOpen && in.storedPush && !storedIsChat) {
        plan.notice = Notice::chatDropDown;
        plan.text = *in.storedPush;
        plan.removeStoredPush = true;
        plan.rebuildScoreTiles = seatLeft(in.storedPushKind);
        return plan;
    }
    if (in.chatViewOpen && in.storedPush) {
        plan.notice = Notice::chatMarker;
        plan.removeStoredPush = true;
        plan.updateNewChatMessageMarker = true;
        return plan;
    }
    // The chat view is closed here, since both branches above have dealt with a push while it is
    // open. A stored chat message therefore gets the banner too.
    if (in.storedPush) {
        plan.notice = Notice::storedBanner;
        plan.text = *in.storedPush;
        plan.withSound = true;
        plan.removeStoredPush = true;
        plan.rebuildScoreTiles = seatLeft(in.storedPushKind);
        plan.updateNewChatMessageMarker = true;
        return plan;
    }
    plan.updateNewChatMessageMarker = true;
    if (in.pushMessage && !in.bannerOrStatsShowing && in.recordNewer) {
        // A message equal to the one this device sent is not shown back to its sender; control
        // falls through to the up-to-date notice.
        if (in.pushMessage != in.lastSentPushMessage) {
            plan.notice = Notice::pushMessageBanner;
            plan.text = *in.pushMessage;
            plan.withSound = true;
            plan.rebuildScoreTiles = seatLeft(in.lastMoveKind);
            return plan;
        }
    }
    plan.notice = Notice::upToDate;
    return plan;
}

}  // namespace wd
