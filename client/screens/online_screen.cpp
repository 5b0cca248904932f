// The online screens: their texts and buttons computed from the room session, drawn and pressed over the
// same rectangles.
#include "client/screens/online_screen.h"

#include "client/screens/palette.h"
#include "client/screens/text_measure.h"
#include "client/screens/widgets.h"

#include <algorithm>

namespace qv {

namespace {

// Builds an online page as lists of texts and buttons from the room session, which drawOnline then
// paints. room.screen picks the page, and inside a room the status and the quick flag choose
// between the lobby and a plainer state page. Presses and typed keys change the session, and the
// next draw builds the page anew from it. The press functions test the rectangles themselves
// instead of reading the built lists, so a button added or moved in a view needs its branch there
// as well.
bool hit(Vector2 point, Rectangle rect) {
    return CheckCollisionPointRec(point, rect);
}

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

// A Quick Match room that is waiting is not a lobby: it has no roster or Start button and shows
// "Finding a player".
bool inLobby(const RoomSession& room) {
    return room.status == "waiting" && !room.quick;
}

// Texts from the server or the room client may be longer than the panel: shrink them to fit it.
int fittedSize(const std::string& text, int largest) {
    // The floor of 1 keeps an empty text from dividing by zero below.
    const float width = std::max(measureText(text, static_cast<float>(largest)), 1.0f);
    // Width grows roughly in step with the size, so scaling by 470 / width makes the text fit. At
    // size 17 a text 940 wide comes down to 8, while one 235 wide would give 34 and is held at 17.
    return std::clamp(static_cast<int>(static_cast<float>(largest) * 470.0f / width), 1, largest);
}

void addText(OnlineView& view, std::string text, int size, Color colour, float y) {
    // 480 is the middle of the 960-wide canvas; drawOnline draws these texts centred on it.
    view.texts.push_back({std::move(text), size, colour, 480.0f, y});
}

void menuView(OnlineView& view) {
    addText(view, "Online Play", 32, Palette::Text, 97);
    view.buttons.push_back({"Create private room", OnlineRect::CreateRoom, false, true});
    view.buttons.push_back({"Join with code", OnlineRect::JoinWithCode, false, true});
    view.buttons.push_back({"Quick Match", OnlineRect::QuickMatch, true, true});
    view.buttons.push_back({"Back", OnlineRect::MenuBack, false, true});
}

void quickMatchView(OnlineView& view) {
    addText(view, "Quick Match", 32, Palette::Text, 97);
    view.buttons.push_back({"Turn based", OnlineRect::TurnBased, false, true});
    view.buttons.push_back({"Real time", OnlineRect::RealTime, false, true});
    view.buttons.push_back({"Back", OnlineRect::QuickBack, false, true});
}

void codeEntryView(OnlineView& view, const RoomSession& room) {
    addText(view, "Enter room code", 32, Palette::Text, 104);
    addText(view, codeEntryText(room.codeEntry), 32, Palette::Accent, 168);
    // The keys run 1 to 9 and then 0. clickCodeEntry uses the same formula, so the label and the
    // digit entered must change together.
    for (int i = 0; i < 10; ++i)
        view.buttons.push_back({std::to_string((i + 1) % 10), keypadKey(i), false, true});
    const size_t typed = room.codeEntry.size();
    view.buttons.push_back({"Back", OnlineRect::CodeBack, false, true});
    view.buttons.push_back({"Delete", OnlineRect::CodeDelete, false, typed > 0});
    // Join is highlighted and enabled only once the code has its full length.
    const bool complete = typed == kRoomCodeLength;
    view.buttons.push_back({"Join", OnlineRect::CodeJoin, complete, complete});
}

std::string lobbyHint(const RoomSession& room) {
    // A status line from the session takes precedence over the standing hints.
    if (!room.statusLine.empty()) return room.statusLine;
    // Seat 1 is the host, the only one who gets a Start button.
    if (room.seat != 1) return "Waiting for the host to start.";
    return room.players < 2 ? "Share the code with a friend to enable Start."
                            : "Start when everyone has joined.";
}

void lobbyView(OnlineView& view, const RoomSession& room) {
    // The title is empty when the code is not a full row of digits, and then no heading is drawn.
    const std::string title = roomTitle(room.roomCode);
    if (!title.empty()) addText(view, title, 34, Palette::Accent, 96);
    addText(view,
            std::to_string(room.players) + " / " + std::to_string(room.capacity) + " players   |   " +
                (room.live ? "Real time" : "Turn based"),
            21, Palette::Text, 150);
    if (room.aiSeats != 0)
        addText(view, std::to_string(room.aiSeats) + " AI rival" + (room.aiSeats > 1 ? "s" : ""), 16,
                Palette::TextDim, 177);

    // Six entries make a page: page 1 starts at index 6 and ends at 11. A negative page number is
    // read as the first page.
    const size_t first = static_cast<size_t>(std::max(room.rosterPage, 0)) * 6;
    // The roster's own size bounds the loop, since the player count is kept separately and need
    // not match it.
    for (size_t i = first; i < room.roster.size() && i < first + 6; ++i) {
        // The position within the page fills two columns row by row. Index 9 gives k = 3, the
        // second column of the second row, at (597, 228).
        const size_t k = i % 6;
        std::string text = rosterEntryText(room.roster, i);
        // The size must be measured before the text is moved into the view on the push below.
        const int size = rosterEntrySize(text);
        // Seats count from 1 and roster indexes from 0, hence the added 1 when picking out the
        // pilot's own entry.
        const Color colour = static_cast<int64_t>(i) + 1 == room.seat ? Palette::Accent : Palette::Text;
        view.texts.push_back({std::move(text), size, colour, 361.0f + static_cast<float>(k % 2) * 236.0f,
                              201.0f + static_cast<float>(k / 2) * 27.0f});
    }

    std::string hint = lobbyHint(room);
    // Measured in its own statement, because the next one moves the hint away.
    const int hintSize = fittedSize(hint, 17);
    addText(view, std::move(hint), hintSize, Palette::TextDim, 291);

    if (room.players > 6) {
        view.buttons.push_back({"Previous", OnlineRect::Previous, false, room.rosterPage > 0});
        addText(view, std::to_string(room.rosterPage + 1) + " / " + std::to_string(rosterPages(room.players)),
                17, Palette::TextDim, 329);
        // Next needs at least one player beyond this page: with 12 players it is enabled on page 0
        // (6 < 12) and disabled on page 1 (12 < 12). The 64-bit sum cannot overflow.
        view.buttons.push_back({"Next", OnlineRect::Next, false,
                                (static_cast<int64_t>(room.rosterPage) + 1) * 6 < room.players});
    }
    view.buttons.push_back({"Leave", OnlineRect::Leave, false, true});
    if (room.seat == 1) {
        // The host sees Start from the beginning, but it stays disabled until canStartRoom agrees.
        const bool can = canStartRoom(room);
        view.buttons.push_back({"Start", OnlineRect::StartOrRematch, can, can});
    }
}

void roomStateView(OnlineView& view, const Match& match, const RoomSession& room) {
    const bool finished = room.status == "finished";
    const bool waiting = room.status == "waiting";
    // A status with no branch of its own reads as "Connecting".
    std::string title;
    if (finished)
        title = match.board.winner == 1 ? "Victory" : "Defeat";
    else if (waiting)
        title = "Finding a player";
    else if (room.status == "closed")
        title = "Room closed";
    else
        title = "Connecting";
    addText(view, std::move(title), 32, Palette::Text, 127);

    // The session's own line wins. Closed and connecting rooms have no default text, so without a
    // status line nothing is drawn there.
    std::string line = room.statusLine;
    if (line.empty()) {
        if (waiting)
            line = "Waiting for another Quick Match player.";
        else if (finished)
            line = room.players >= 2 ? "Rematch votes: " + std::to_string(room.actedCount) + " / " +
                                           std::to_string(room.players)
                                     : "No other players remain in this room.";
    }
    if (!line.empty()) {
        const int size = fittedSize(line, 17);
        addText(view, std::move(line), size, Palette::TextDim, 275);
    }

    view.buttons.push_back({"Leave", OnlineRect::Leave, false, true});
    // Rematch stays visible but is disabled once this pilot has acted or when fewer than two
    // players remain.
    if (finished)
        view.buttons.push_back(
            {"Rematch", OnlineRect::StartOrRematch, true, !room.acted && room.players >= 2});
}

void clickMenu(RoomSession& room, Vector2 point) {
    if (hit(point, OnlineRect::CreateRoom)) {
        room.screen = OnlineScreen::RoomSetup;
    } else if (hit(point, OnlineRect::JoinWithCode)) {
        // Digits left from an earlier attempt would otherwise reappear in the new entry.
        room.codeEntry.clear();
        room.screen = OnlineScreen::EnterCode;
    } else if (hit(point, OnlineRect::QuickMatch)) {
        room.screen = OnlineScreen::QuickMatch;
    } else if (hit(point, OnlineRect::MenuBack)) {
        leaveRoom(room);
    }
}

void clickQuickMatch(RoomSession& room, Vector2 point) {
    if (hit(point, OnlineRect::TurnBased))
        joinRoom(room, "QUICK", "", "");
    else if (hit(point, OnlineRect::RealTime))
        joinRoom(room, "QUICK", "live", "");
    else if (hit(point, OnlineRect::QuickBack))
        showOnlineMenu(room);
}

void clickCodeEntry(RoomSession& room, const std::string& pilotName, Vector2 point) {
    // The keys have gaps between them, so one press adds at most one digit, and none once the code
    // is full.
    for (int i = 0; i < 10; ++i) {
        if (hit(point, keypadKey(i)) && room.codeEntry.size() < kRoomCodeLength)
            room.codeEntry.push_back(static_cast<char>('0' + (i + 1) % 10));
    }
    if (hit(point, OnlineRect::CodeJoin) && room.codeEntry.size() == kRoomCodeLength) {
        // A copy is passed because joinRoom also receives the room that owns codeEntry, and a
        // change to it there would alter the argument during the call.
        const std::string code = room.codeEntry;
        joinRoom(room, "JOIN", code, pilotName);
    } else if (hit(point, OnlineRect::CodeBack)) {
        showOnlineMenu(room);
    } else if (hit(point, OnlineRect::CodeDelete) && !room.codeEntry.empty()) {
        room.codeEntry.pop_back();
    }
}

void clickRoom(Match& match, RoomSession& room, Vector2 point) {
    if (hit(point, OnlineRect::Leave)) {
        leaveRoom(room);
        // The last server board must not stay on screen as if it were a local game.
        if (match.serverBoard) match = makeGeneratedMatch(1, 7, 1, 0, 50, 1);
    } else if (hit(point, OnlineRect::StartOrRematch)) {
        // Start and Rematch share one rectangle, so the status decides what the press means.
        if (room.status == "waiting")
            requestStart(room);
        else
            voteRematch(room);
    } else if (inLobby(room) && room.players > 6) {
        // The page limits repeat the enabled conditions of lobbyView, so a press on a greyed
        // button changes nothing.
        if (hit(point, OnlineRect::Previous) && room.rosterPage > 0)
            --room.rosterPage;
        else if (hit(point, OnlineRect::Next) &&
                 (static_cast<int64_t>(room.rosterPage) + 1) * 6 < room.players)
            ++room.rosterPage;
    }
}

} // namespace

Rectangle keypadKey(int i) {
    // Two rows of five keys, 82 apart across and 54 down. Key 7 is in column 2 of row 1, at (444,
    // 288).
    return {280.0f + static_cast<float>(i % 5) * 82.0f, 234.0f + static_cast<float>(i / 5) * 54.0f, 72.0f,
            44.0f};
}

std::string codeEntryText(const std::string& codeEntry) {
    // Cutting to the code length first keeps the unsigned subtraction below from wrapping round.
    // Missing digits show as dashes, so the text has the same length throughout.
    std::string text = codeEntry.substr(0, kRoomCodeLength);
    text.append(kRoomCodeLength - text.size(), '-');
    return text;
}

std::string roomTitle(const std::string& roomCode) {
    if (roomCode.size() != kRoomCodeLength || !std::all_of(roomCode.begin(), roomCode.end(), [](char c) {
            return isDigit(static_cast<unsigned char>(c));
        }))
        return {};
    return "Room " + roomCode;
}

std::string rosterEntryText(const std::vector<std::string>& roster, size_t i) {
    const std::string number = std::to_string(i + 1);
    // A missing or empty name falls back to the seat number: index 2 gives "Player 3", or "P3"
    // followed by the name when there is one.
    std::string text =
        i < roster.size() && !roster[i].empty() ? "P" + number + "  " + roster[i] : "Player " + number;
    if (i == 0) text += " (host)";
    return text;
}

int rosterEntrySize(const std::string& text) {
    const float width = std::max(measureText(text, 16.0f), 1.0f);
    // 3552 is 16 x 222, so the text is shrunk to about 222 wide, which fits the 236 between the
    // columns. A text measuring 296 at size 16 gets size 12.
    return std::min(16, static_cast<int>(3552.0f / width));
}

int32_t rosterPages(int32_t players) {
    // Adding 5 before dividing rounds up: 12 players give 2 pages and 13 give 3. No players still
    // give one page, and the 64-bit sum keeps a very large count from overflowing.
    return static_cast<int32_t>(std::max((static_cast<int64_t>(players) + 5) / 6, int64_t{1}));
}

OnlineView onlineView(const Match& match, const RoomSession& room) {
    // Screens without a case below return this view empty.
    OnlineView view;
    switch (room.screen) {
    case OnlineScreen::Menu:
        menuView(view);
        break;
    case OnlineScreen::QuickMatch:
        quickMatchView(view);
        break;
    case OnlineScreen::EnterCode:
        codeEntryView(view, room);
        break;
    case OnlineScreen::InRoom:
        if (inLobby(room))
            lobbyView(view, room);
        else
            roomStateView(view, match, room);
        break;
    default:
        break;
    }
    return view;
}

void drawOnline(const Match& match, const RoomSession& room, Vector2 pointer) {
    // RoomSetup is left out because the setup page draws itself, and dimming the canvas here would
    // cover it.
    if (room.screen == OnlineScreen::None || room.screen == OnlineScreen::RoomSetup) return;
    DrawRectangle(0, 0, 960, 540, Fade(Palette::Background, 0.84f));
    DrawRectangleRec(OnlineRect::Panel, Palette::Panel);
    DrawRectangleLinesEx(OnlineRect::Panel, 1.0f, Palette::Border);
    const OnlineView view = onlineView(match, room);
    for (const OnlineText& text : view.texts)
        drawLabel(text.text, text.x, text.y, text.size, text.colour, true);
    for (const OnlineButton& button : view.buttons)
        drawButton(button.label, button.selected, button.enabled, button.rect, pointer);
}

void clickOnline(Match& match, RoomSession& room, const std::string& pilotName, Vector2 point) {
    switch (room.screen) {
    case OnlineScreen::Menu:
        clickMenu(room, point);
        break;
    case OnlineScreen::QuickMatch:
        clickQuickMatch(room, point);
        break;
    case OnlineScreen::EnterCode:
        clickCodeEntry(room, pilotName, point);
        break;
    case OnlineScreen::InRoom:
        clickRoom(match, room, point);
        break;
    default:
        break;
    }
}

void typeRoomCode(RoomSession& room, const std::string& pilotName, FrameInput& input) {
    // Within one frame typed digits are applied first, then backspaces, then Enter, whatever order
    // the keys came in. A code completed in this frame can therefore be joined in the same frame,
    // and digits beyond the full length are dropped.
    for (int c : takeTyped(input)) {
        if (isDigit(c) && room.codeEntry.size() < kRoomCodeLength)
            room.codeEntry.push_back(static_cast<char>(c));
    }
    for (int i = 0; i < input.backspace && !room.codeEntry.empty(); ++i)
        room.codeEntry.pop_back();
    // Enter follows the same rule as the Join button: an incomplete code is left in place for
    // further typing.
    if (input.enter && room.codeEntry.size() == kRoomCodeLength) {
        const std::string code = room.codeEntry;
        joinRoom(room, "JOIN", code, pilotName);
    }
}

} // namespace qv
