#pragma once
// The rules of keeping the game screen in step with the match record, free of the screen:
// whether the last move is replayed, where each tile goes when the board is laid out from
// the current game's tileInfo, what the viewer's first look at the rack writes, and which
// notice follows a load.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/LetterTileData.h"
#include "match/MatchState.h"
#include "match/MoveKind.h"

namespace wd {

// ---- The last move's animation

struct LastMoveInputs {
    bool refreshing = false;      // a refresh of the match on screen
    bool forceLastMove = false;   // opening a record newer than the board
    std::optional<std::int64_t> lastSaved;         // the record's
    std::int64_t boardUpdatedTimeStamp = 0;        // the board's: the record last laid out here
    std::optional<int> previousMoveWasMadeInGameNo;  // the record's
    int currentGameNo = 1;                          // the viewer's current game
    std::optional<MoveKind> lastMoveKind;           // the record's
};
// A refresh animates a newer record's last move made in the viewer's current game, unless
// that move laid no word (a swap, a pass, a forfeit, a decline, a resignation, an expiry);
// a forced layout always animates (the animation map of a move without a word names no tile).
[[nodiscard]] bool animateLastMove(const LastMoveInputs& in);

// The board stamp after a layout: the record's lastSaved when it has one and a game number
// of its last move; else the stamp stays.
[[nodiscard]] std::optional<std::int64_t> boardStampAfterLayout(const MatchState& match);

// ---- Laying the board out from tileInfo

enum class TileVisibility {
    hidden,               // other racks; the viewer's rack shows later with its pop-in
    visible,              // at once
    fadeIn,               // over 300 ms
    hiddenUntilAnimated,  // the last move's tile, until its turn in the animation
};

struct TileLayout {
    int key = 0;
    std::string location = "bag";  // "bag", "rack" or "board"
    std::optional<int> rackIndex;
    std::optional<SquarePos> square;
    bool alreadyPlayed = false;
    bool inScoringZone = false;
    std::optional<int> animationOrder;   // the last move's tiles: 1, 2, …
    bool startsOnRememberedSquare = false;  // a moved tile that slides from where it lay here before
    TileVisibility visibility = TileVisibility::hidden;
    bool wendraked = false;  // kept only while the tile slides from its remembered square
};

struct LayoutInputs {
    bool refreshing = false;
    bool animate = false;
    bool fadeIn = false;
    bool online = false;
    std::optional<std::string> viewerColor;
    int boardRowsAndColumns = 0;  // 2N − 1: a saved square outside the board is refused
};

struct TileToPlace {
    int key = 0;
    std::string color;
};

// Where every tile goes: a tile without an entry, or with a board entry whose square is off
// the board, stays in its bag; rack tiles keep their saved slot, and one whose slot is
// missing, off the rack or already held takes the lowest free slot (none when the rack is
// full: the bag); board tiles go to their squares.
[[nodiscard]] std::vector<TileLayout> layOutFromTileInfo(
    const std::vector<TileToPlace>& tiles, const std::map<std::string, TileInfoEntry>& tileInfo,
    const std::optional<std::map<std::string, int>>& animationMap, const std::map<int, SquarePos>& rememberedSquares,
    const LayoutInputs& in);

// The squares to remember after a layout or a move: every tile's that has one, over the
// entries kept from before.
void rememberSquares(std::map<int, SquarePos>& remembered, const std::vector<std::pair<int, std::optional<SquarePos>>>& tiles);

// ---- The viewer's first look at the rack

struct RackShowActions {
    bool saveRacks = false;         // the freshly dealt racks go out with a save
    bool acceptChallenge = false;   // opening the match accepts it
    bool writeRow = false;
};
// Only a row holding both racksSaved and challengeAccepted (non-empty texts) leads to
// anything; each that is not "true" is written.
[[nodiscard]] RackShowActions rackShowActionsFor(const std::map<std::string, std::string>& metaDataRow);

// ---- The notices after a load (online matches)

enum class Notice {
    none,            // pass-and-play
    endPopup,        // unseen winners
    chatDropDown,    // a stored push, not a chat message, while the chat view is open
    chatMarker,      // a stored chat push while the chat view is open
    storedBanner,    // a stored push as a banner with sound
    pushMessageBanner,  // the record's newer pushMessage, with sound
    upToDate,        // "Game is up to date" without sound
};

struct NoticeInputs {
    bool online = false;
    bool winnersUnseen = false;  // the match or its game has winners and the viewer has not seen them
    bool chatViewOpen = false;
    std::optional<std::string> storedPush;      // the user default currentPushMessage
    std::optional<MoveKind> storedPushKind;     // the kind stored with it
    bool bannerOrStatsShowing = false;
    std::optional<std::string> pushMessage;     // the record's
    std::optional<MoveKind> lastMoveKind;       // the record's
    bool recordNewer = false;                   // lastSaved above the stamp read before the layout
    std::optional<std::string> lastSentPushMessage;  // what this device sent for the match
};

struct NoticePlan {
    Notice notice = Notice::none;
    std::string text;                 // the banner's or the drop-down's
    bool withSound = false;
    bool removeStoredPush = false;
    bool rebuildScoreTiles = false;   // a seat left the match
    bool updateNewChatMessageMarker = false;
};
// The first rule that applies decides; "Game is up to date" is given as an empty text (the
// screen localises it).
[[nodiscard]] NoticePlan noticeAfterLoading(const NoticeInputs& in);

// A kind after which the score tiles are rebuilt: a seat left the match.
[[nodiscard]] bool seatLeft(std::optional<MoveKind> kind);

}  // namespace wd
