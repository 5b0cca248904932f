// The Friends screen's views. Every control is drawn and hit-tested by the same statement.
#include "client/screens/friends_screen.h"

#include "client/app/launch_request.h"
#include "client/screens/friends_open.h"
#include "client/screens/palette.h"
#include "client/screens/widgets.h"
#include "core/maps/maplinks.h"
#include "services/storage/savedmaps.h"

#include <algorithm>
#include <string>

namespace qv {
namespace {

// Its alpha of 255 makes the dot and the word "Online" fully opaque, and presenceMark uses it for
// presence 2 alone.
constexpr Color kPresenceGreen{0x5F, 0xDE, 0x90, 255};
// Three rows start at 161, 216 and 271, and the last ends at 315, just above the paging buttons at
// 329. A fourth would run from 326 to 370 and cover them. The page count and the n >= 4 test in
// listView assume this value too.
constexpr size_t kRowsPerPage = 3;
// Shared by the views whose closing button sits at the lower right, whether it reads "Done" or
// "Back".
constexpr Rectangle kDone{611, 440, 183, 48};

// One pass over a view: labels draw only in the draw pass; a button draws, or says whether it was pressed.
struct Pass {
    // A reference, so a const Pass still lets a view change the screen's state.
    FriendsUi& ui;
    bool click;
    ButtonFunction button;
    LabelFunction label;
    // The hover position handed to the button function when drawing, and the position tested
    // against the rectangles when clicking.
    Vector2 pointer;

    // In the draw pass the result is false whatever the pointer does, so the code behind an if on
    // pressed runs in the click pass alone. Callers return right after acting, because later
    // controls would otherwise be tested against state the press has just changed.
    bool pressed(std::string_view text, Rectangle rect, bool enabled = true, bool selected = false) const {
        if (!click) {
            // A disabled button is never passed on as selected, so callers can ask for the
            // highlight without checking the enabled state themselves.
            button(text, selected && enabled, enabled, rect, pointer);
            return false;
        }
        return enabled && CheckCollisionPointRec(pointer, rect);
    }
    void text(std::string_view t, float x, float y, int size, Color colour, bool centred) const {
        if (!click) label(t, x, y, size, colour, centred);
    }
    // Outside text (names, codes, map names) is drawn fitted to its box, control bytes shown as '?'.
    void fitted(std::string_view t, float x, float y, float width, int size, Color colour,
                bool centred) const {
        if (click) return;
        std::string shown(t);
        for (char& c : shown) {
            // Plain char may be signed, in which case bytes from 128 up would be negative and pass
            // the "below 32" test. As unsigned values they stay untouched, so multi-byte UTF-8
            // text is not turned into question marks.
            const unsigned char b = static_cast<unsigned char>(c);
            if (b < 32 || b == 127) c = '?';
        }
        const FittedText f = fitText(shown, size, false, 0.0f, 0.0f, width, static_cast<float>(size));
        // A fitted size of 0 or less means there is nothing to draw, so the label is skipped.
        if (f.size > 0) label(f.text, x, y, f.size, colour, centred);
    }
};

// The request handle converts to true while a request is pending. The ready check, the status text
// and the invite view all rest on this one test.
bool inFlight(const FriendsUi& ui) {
    return static_cast<bool>(ui.request);
}

const char* difficultyWord(int32_t level) {
    switch (level) {
    case 0:
        return "Easy";
    case 1:
        return "Medium";
    case 2:
        return "Hard";
    // Catches 3 and also any value outside 0 to 2, so a map with an unexpected level still gets a
    // word.
    default:
        return "Very Hard";
    }
}

void statusLine(const Pass& p) {
    if (p.click) return;
    const std::string text = friendsStatusText(p.ui);
    // An empty text means there is nothing to report, so the line stays blank.
    if (text.empty()) return;
    const Color colour = p.ui.statusText == kNoPilotProfileText ? Palette::Warning : Palette::Accent;
    p.text(text, 480, 387, 18, colour, true);
}

void frame(const Pass& p) {
    // Nothing in the backdrop can be pressed, so the click pass skips it and makes no raylib
    // drawing calls here.
    if (p.click) return;
    DrawRectangle(0, 0, 960, 540,
                  Color{Palette::Background.r, Palette::Background.g, Palette::Background.b, 245});
    DrawRectangle(137, 20, 686, 500, Palette::Panel);
    DrawRectangleLines(137, 20, 686, 500, Palette::Border);
}

// Puts the outcome of the clipboard copy into statusText, where the status line picks it up on a
// later draw pass.
void copyStatus(FriendsUi& ui, const std::string& text, const char* success, const char* failure) {
    ui.statusText = copyToClipboard(text) ? success : failure;
}

void pilotView(const Pass& p) {
    FriendsUi& ui = p.ui;
    p.text("Pilot", 167, 41, 32, Palette::Text, false);
    p.fitted(ui.ownName.empty() ? "Pilot on this device" : ui.ownName, 193, 129, 390, 30, Palette::Text,
             false);
    // Waits for the pilot's own code, which stays empty until it is known. The edit buffer starts
    // with the present name, so the keyboard view edits that name rather than starting blank.
    if (p.pressed("Edit name", {592, 119, 178, 48}, !ui.ownCode.empty())) {
        ui.editBuffer = ui.ownName;
        ui.view = FriendsView::ChooseName;
        return;
    }
    p.text("Friend code", 193, 216, 18, Palette::TextDim, false);
    p.text(ui.ownCode.empty() ? "--------" : ui.ownCode, 193, 245, 31, Palette::Accent, false);
    if (p.pressed("Copy code", {592, 235, 178, 48}, !ui.ownCode.empty())) {
        copyStatus(ui, ui.ownCode, "Friend code ready to share.", "Could not share the code.");
        return;
    }
    statusLine(p);
    if (p.pressed("Done", kDone)) ui.view = FriendsView::Closed;
}

void addFriendView(const Pass& p) {
    FriendsUi& ui = p.ui;
    p.text("Add friend", 167, 41, 32, Palette::Text, false);
    p.text("Invite someone to play", 480, 117, 24, Palette::Text, true);
    if (p.pressed("Share my invite", {315, 162, 330, 50}, !ui.ownCode.empty(), true)) {
        copyStatus(ui, friendInviteLink(ui.ownCode), "Invite link copied. Paste it in a message.",
                   "Could not copy the invite.");
        return;
    }
    if (p.pressed("Paste code or invite", {187, 270, 279, 48})) {
        // The clipboard is read only on a press, since pressed is false while drawing. Text that
        // does not parse leaves the view open and explains what to copy.
        if (std::optional<std::string> code = parseFriendLink(readClipboardText(), true)) {
            openFriendInvite(ui, *code, FriendsView::AddFriend);
        } else {
            ui.statusText = "Copy an eight-digit friend code or a friend invite first.";
        }
        return;
    }
    if (p.pressed("Enter friend code", {494, 270, 279, 48})) {
        // The buffer is shared with the name editor, so letters left from there must go before a
        // code is typed.
        ui.editBuffer.clear();
        ui.view = FriendsView::EnterCode;
        return;
    }
    statusLine(p);
    if (p.pressed("Back", kDone)) ui.view = FriendsView::FriendList;
}

// The pointer refers into ui.friends and holds only until that list changes. It is null when no
// entry has the code.
const FriendEntry* findFriend(const FriendsUi& ui, const std::string& code) {
    for (const FriendEntry& e : ui.friends) {
        if (e.code == code) return &e;
    }
    return nullptr;
}

// Sorts the looked-up code into 1 own code, 2 friend, 3 request sent, 4 request received, 5 none
// of these. The own code is tested first and wins over any list entry. inviteView and
// inviteMessage both use these numbers, so the button and the message agree.
int inviteCase(const FriendsUi& ui) {
    if (ui.inviteCode == ui.ownCode) return 1;
    const FriendEntry* e = findFriend(ui, ui.inviteCode);
    if (e && e->kind == "FRIEND") return 2;
    if (e && e->kind == "PENDING") return 3;
    if (e && e->kind == "REQUEST") return 4;
    return 5;
}

void inviteView(const Pass& p) {
    FriendsUi& ui = p.ui;
    p.text("Friend invite", 167, 41, 32, Palette::Text, false);
    p.fitted(ui.inviterName.empty() ? "Pilot" : ui.inviterName, 480, 133, 600, 32, Palette::Text, true);
    p.text(ui.inviteCode, 480, 187, 22, Palette::Accent, true);
    p.text(inviteMessage(ui), 480, 252, 21, Palette::TextDim, true);
    if (p.pressed("Back", {282, 309, 195, 48})) {
        ui.view = ui.inviteReturnView;
        ui.statusText.clear();
        return;
    }
    const int which = inviteCase(ui);
    const Rectangle action{495, 309, 195, 48};
    // A pilot without a name is found all the same; only a failed look-up offers "Retry".
    const bool found = ui.inviterFound || !ui.inviterName.empty();
    // While the look-up is due or under way the action button is shown but disabled. Once the
    // pilot is found it works for cases 4 and 5 only, as there is nothing to send to oneself, a
    // friend or someone already asked. With none of the three true, the same spot holds "Retry".
    if (found || ui.inviteLookupDue || inFlight(ui)) {
        const bool enabled = friendsReady(ui) && found && (which == 4 || which == 5);
        if (p.pressed(which == 4 ? "Accept request" : "Send request", action, enabled, true)) {
            // Accepting and asking send the same ADD command; only the message for success
            // differs.
            sendFriendsRequest(ui, "ADD " + ui.inviteCode, which == 4 ? "Friend added." : "Request sent.");
            return;
        }
    } else if (p.pressed("Retry", action)) {
        openFriendInvite(ui, ui.inviteCode, ui.inviteReturnView);
        return;
    }
    statusLine(p);
}

void detailsView(const Pass& p, bool confirm) {
    FriendsUi& ui = p.ui;
    // Removal takes two presses: the details view only switches to ConfirmRemove, and this branch
    // sends the command. It returns before the details are drawn, so the two sets of buttons,
    // which share the same places, never mix.
    if (confirm) {
        p.fitted("Remove " + ui.selectedFriendName + "?", 480, 148, 620, 30, Palette::Text, true);
        p.text("You can exchange friend codes again later.", 480, 221, 20, Palette::TextDim, true);
        if (p.pressed("Cancel", {266, 319, 202, 48})) {
            ui.view = FriendsView::FriendDetails;
            return;
        }
        if (p.pressed("Remove friend", {491, 319, 202, 48}, friendsReady(ui))) {
            sendFriendsRequest(ui, "REMOVE " + ui.selectedFriendCode, "Friend removed.");
            ui.view = FriendsView::FriendList;
        }
        return;
    }
    p.text("Friend", 167, 41, 32, Palette::Text, false);
    p.fitted(ui.selectedFriendName, 480, 139, 600, 30, Palette::Text, true);
    p.text(ui.selectedFriendCode, 480, 201, 23, Palette::Accent, true);
    if (p.pressed("Back", {266, 319, 202, 48})) {
        ui.view = FriendsView::FriendList;
        return;
    }
    if (p.pressed("Remove friend", {491, 319, 202, 48}, friendsReady(ui)))
        ui.view = FriendsView::ConfirmRemove;
}

void sharedMapView(const Pass& p, bool gameInProgress) {
    FriendsUi& ui = p.ui;
    // Nothing can be drawn without a map, so the screen closes itself. This runs in either pass,
    // unlike the changes that wait for a press.
    if (!ui.shownMap) {
        ui.view = FriendsView::Closed;
        return;
    }
    const MapSpec& map = *ui.shownMap;
    const bool replace = ui.view == FriendsView::ConfirmReplace;
    p.text(replace ? "Replace your current game?" : "Shared map", 480, 68, 32, Palette::Text, true);
    p.fitted(map.name, 480, 155, 620, 26, Palette::Accent, true);
    p.text(std::to_string(map.planets) + " planets   /   " + std::to_string(map.crowns) + " crowns   /   " +
               std::to_string(map.rivals) + " AI",
           480, 212, 22, Palette::Text, true);
    const std::string kind = map.seeded ? "Density " + std::to_string(map.density) : "Authored map";
    p.text(std::string(map.turnBased ? "Turn based" : "Real time") + "   /   " + difficultyWord(map.aiLevel) +
               "   /   " + kind,
           480, 255, 19, Palette::TextDim, true);
    if (p.pressed(replace ? "Replace & play" : "Play map", {184, 324, 180, 50}, true, true)) {
        // The first press with a game under way only moves to ConfirmReplace. There the same
        // button comes back with replace true, so the second press goes on to play. With no game
        // under way the first press is enough.
        if (!replace && gameInProgress) {
            ui.view = FriendsView::ConfirmReplace;
        } else {
            // The map is only left here for takeMapToPlay to collect; this view does not start the
            // match.
            ui.mapToPlay = map;
            ui.view = FriendsView::Closed;
        }
        return;
    }
    if (p.pressed("Save map", {390, 324, 180, 50})) {
        ui.statusText = saveMapFile(map) ? "Saved to My Maps." : "Could not save this map.";
        return;
    }
    if (p.pressed("Back", {596, 324, 180, 50})) {
        // From the question, Back leads to the plain map view; from there it leads to wherever the
        // map was opened.
        ui.view = replace ? FriendsView::SharedMap : ui.returnView;
        ui.statusText.clear();
        return;
    }
    // Offered only for a map that came from the inbox, because that is when selectedMail names a
    // mail to dismiss.
    if (!ui.selectedMail.empty() && p.pressed("Dismiss mail", {390, 392, 180, 44}, friendsReady(ui))) {
        sendFriendsRequest(ui, "DISMISS " + ui.selectedMail, "Map removed from inbox.");
        ui.view = FriendsView::Inbox;
        return;
    }
    // Shows statusText directly rather than through statusLine, so connection messages such as
    // "Connecting..." do not appear in this view.
    if (!ui.statusText.empty()) p.text(ui.statusText, 480, 459, 18, Palette::Accent, true);
}

void presenceMark(const Pass& p, int32_t presence, float top) {
    if (p.click) return;
    // The text starts at top + 26 with size 16, so top + 34 is its middle and the mark lines up
    // with it.
    const float y = top + 34.0f;
    if (presence == 2) {
        DrawCircleV({180, y}, 6.0f, kPresenceGreen);
        p.text("Online", 194, top + 26, 16, kPresenceGreen, false);
    } else if (presence == 1) {
        DrawRing({180, y}, 4.0f, 6.0f, 0.0f, 360.0f, 24, Palette::TextDim);
        p.text("Offline", 194, top + 26, 16, Palette::TextDim, false);
    } else {
        DrawRectangle(175, static_cast<int>(y) - 1, 10, 2, Palette::TextDim);
        p.text("Unknown", 194, top + 26, 16, Palette::TextDim, false);
    }
}

// Returns true when a press ended the pass.
bool friendRow(const Pass& p, const FriendEntry& e, float top, bool share) {
    FriendsUi& ui = p.ui;
    p.fitted(e.name, 173, top + 4, 265, 20, Palette::Text, false);
    // Presence is shown for friends only. For other kinds the code moves left to 173, into the
    // space the mark would take.
    if (e.kind == "FRIEND") {
        presenceMark(p, shownPresence(ui, e), top);
        p.text(e.code, 285, top + 26, 16, Palette::TextDim, false);
    } else {
        p.text(e.code, 173, top + 26, 16, Palette::TextDim, false);
    }
    // A received request can be declined or accepted. Declining here, canceling a sent request and
    // removing a friend all use the same REMOVE command with a different message.
    if (e.kind == "REQUEST") {
        if (p.pressed("Decline", {458, top, 148, 44}, friendsReady(ui))) {
            sendFriendsRequest(ui, "REMOVE " + e.code, "Request declined.");
            return true;
        }
        if (p.pressed("Accept", {616, top, 178, 44}, friendsReady(ui), true)) {
            sendFriendsRequest(ui, "ADD " + e.code, "Friend added.");
            return true;
        }
        return false;
    }
    if (e.kind == "PENDING") {
        p.text("Requested", 445, top + 12, 17, Palette::TextDim, false);
        if (p.pressed("Cancel", {616, top, 178, 44}, friendsReady(ui))) {
            sendFriendsRequest(ui, "REMOVE " + e.code, "Request canceled.");
            return true;
        }
        return false;
    }
    if (!share) {
        if (p.pressed("Details", {616, top, 178, 44})) {
            ui.selectedFriendCode = e.code;
            ui.selectedFriendName = e.name;
            ui.view = FriendsView::FriendDetails;
            return true;
        }
        return false;
    }
    // What is left at this point is the share view, where "Send map" takes the place of "Details".
    if (ui.mapToShare && p.pressed("Send map", {580, top, 214, 44}, friendsReady(ui), true)) {
        sendFriendsRequest(ui, "SEND " + e.code + " " + mapCodeOf(*ui.mapToShare),
                           "Map sent to " + e.name + ".");
        // Read after the send, so it records whether a request really went out rather than just
        // that the button was pressed.
        ui.mapSent = inFlight(ui);
        return true;
    }
    return false;
}

void listView(const Pass& p) {
    FriendsUi& ui = p.ui;
    const bool share = ui.view == FriendsView::ShareMap;
    const bool inbox = ui.view == FriendsView::Inbox;
    p.text(share ? "Share map" : "Friends", 167, 41, 32, Palette::Text, false);
    if (share) {
        if (ui.mapToShare) p.fitted(ui.mapToShare->name, 167, 106, 620, 22, Palette::Accent, false);
    } else {
        if (p.pressed("Friends", {488, 36, 148, 44}, true, !inbox)) {
            // Both tabs share pageStart, so switching returns to the first page instead of
            // carrying over a position from the other list.
            ui.view = FriendsView::FriendList;
            ui.pageStart = 0;
            return;
        }
        if (p.pressed("Inbox " + std::to_string(ui.inbox.size()), {646, 36, 148, 44}, true, inbox)) {
            ui.view = FriendsView::Inbox;
            ui.pageStart = 0;
            return;
        }
        if (!inbox && p.pressed("Add friend", {167, 96, 193, 44}, true, true)) {
            ui.view = FriendsView::AddFriend;
            ui.statusText.clear();
            return;
        }
    }

    // The share view counts from the first FRIEND entry, so row i is ui.friends[first + i]. With
    // no friends, first and the end both equal the list size and n is 0.
    const size_t first = share ? firstFriendEntry(ui) : 0;
    const size_t n = inbox ? ui.inbox.size() : share ? endOfFriendEntries(ui) - first : ui.friends.size();
    // The list can shrink while a later page is open. With pageStart 6 and n now 6, (5 / 3) * 3
    // gives 3, the start of the last page that has rows. The n == 0 case is split off because n -
    // 1 would wrap around.
    if (ui.pageStart >= n) ui.pageStart = n == 0 ? 0 : ((n - 1) / kRowsPerPage) * kRowsPerPage;
    if (n == 0) {
        p.text(inbox   ? "Maps from friends appear here."
               : share ? "Share a link or add a friend from the menu."
                       : "Invite your first friend with Add friend.",
               480, 206, 21, Palette::TextDim, true);
    }
    // The last page may be short: with pageStart 3 and n 5, rows 3 and 4 are shown at 161 and 216.
    const size_t end = std::min<size_t>(ui.pageStart + kRowsPerPage, n);
    for (size_t i = ui.pageStart; i < end; ++i) {
        const float top = 161.0f + 55.0f * static_cast<float>(i - ui.pageStart);
        if (inbox) {
            const InboxMap& m = ui.inbox[i];
            p.fitted(m.sender + "   /   " + std::to_string(m.spec.planets) + " planets", 173, top + 10, 410,
                     20, Palette::Text, false);
            if (p.pressed("Open map", {596, top, 198, 44}, true, true)) {
                // Copied first because m refers into ui.inbox, and openSharedMap is handed the
                // whole ui to change.
                const MapSpec spec = m.spec;
                const std::string mail = m.mailId;
                openSharedMap(ui, spec);
                // Set after openSharedMap so these values stand whatever that call leaves in the
                // fields. The mail id makes "Dismiss mail" appear, and the return view brings Back
                // to the inbox.
                ui.selectedMail = mail;
                ui.returnView = FriendsView::Inbox;
                return;
            }
        } else {
            // A copy, because the row's buttons pass ui on to functions that may change the list
            // while the entry is still in use.
            const FriendEntry entry = ui.friends[first + i];
            if (friendRow(p, entry, top, share)) return;
        }
    }
    // Four entries are the first number that does not fit on one page.
    if (n >= 4) {
        if (p.pressed("Previous", {270, 329, 118, 42}, ui.pageStart != 0)) {
            ui.pageStart -= kRowsPerPage;
            return;
        }
        // Adding 2 before dividing by 3 rounds up: 6 entries give 8 / 3 = 2 pages and 7 give 9 / 3
        // = 3. The 2 is kRowsPerPage - 1 and must change with it.
        p.text(std::to_string(ui.pageStart / kRowsPerPage + 1) + " / " +
                   std::to_string((n + 2) / kRowsPerPage),
               480, 342, 18, Palette::TextDim, true);
        // Enabled only if an entry exists past this page: with 6 entries and pageStart 3, 6 < 6 is
        // false and the button is off.
        if (p.pressed("Next", {571, 329, 118, 42}, ui.pageStart + kRowsPerPage < n)) {
            ui.pageStart += kRowsPerPage;
            return;
        }
    }
    statusLine(p);
    if (share) {
        if (ui.mapToShare && p.pressed("Copy link", {167, 440, 196, 48})) {
            copyStatus(ui, mapShareUrl(*ui.mapToShare), "Link copied. Paste it in a message.",
                       "Could not copy this link.");
            return;
        }
        if (ui.mapToShare && p.pressed("Save map", {377, 440, 196, 48})) {
            ui.statusText = saveMapFile(*ui.mapToShare) ? "Saved to My Maps." : "Could not save this map.";
            return;
        }
    } else if (p.pressed("Paste map link", {167, 440, 218, 48})) {
        if (std::optional<MapSpec> map = parseMapLink(readClipboardText())) {
            openSharedMap(ui, *map);
            ui.returnView = FriendsView::FriendList;
        } else {
            ui.statusText = "Copy a Quorvane map link or map code first.";
        }
        return;
    }
    if (p.pressed("Done", kDone)) ui.view = FriendsView::Closed;
}

// One keyboard serves both the friend code and the pilot name; the view picks the keys, the length
// limit and the layout.
void entryView(const Pass& p) {
    FriendsUi& ui = p.ui;
    const bool code = ui.view == FriendsView::EnterCode;
    const std::string_view keys = code ? "1234567890" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
    const size_t limit = code ? 8 : 16;
    const size_t perRow = code ? 5 : 10;
    p.text(code ? "Add a friend by code" : "Choose your pilot name", 480, 48, 32, Palette::Text, true);
    if (ui.editBuffer.empty()) {
        p.text(code ? "8-digit friend code" : "Pilot name", 480, 122, 30, Palette::Accent, true);
    } else {
        p.fitted(ui.editBuffer, 480, 122, 600, 30, Palette::Accent, true);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        // Keys fill rows from the left. In the name layout 'K' has index 10, so column 0 and row 1
        // put it at 195, 233. The 38 keys need four rows, the last ending at 387, above the
        // buttons at 413.
        const float col = static_cast<float>(i % perRow);
        const float row = static_cast<float>(i / perRow);
        const Rectangle rect = code ? Rectangle{290 + 76 * col, 180 + 53 * row, 71, 48}
                                    : Rectangle{195 + 57 * col, 180 + 53 * row, 52, 48};
        if (p.pressed(std::string(1, keys[i]), rect)) {
            pressEntryKey(ui, keys[i], limit);
            return;
        }
    }
    if (p.pressed("Cancel", {185, 413, 145, 48})) {
        ui.view = code ? FriendsView::AddFriend : FriendsView::Pilot;
        return;
    }
    if (p.pressed("Delete", {340, 413, 125, 48}, !ui.editBuffer.empty())) {
        // pop_back needs a non-empty buffer, which the button's enabled condition guarantees.
        ui.editBuffer.pop_back();
        return;
    }
    if (p.pressed("Clear", {475, 413, 120, 48}, !ui.editBuffer.empty())) {
        ui.editBuffer.clear();
        return;
    }
    // The name typed or copied from the server is checked by the same rules as the keys allow.
    const bool enabled = code ? ui.editBuffer.size() == 8 && parseFriendLink(ui.editBuffer, true).has_value()
                              : friendsReady(ui) && isValidPilotName(ui.editBuffer);
    if (p.pressed(code ? "Continue" : "Save name", {605, 413, 170, 48}, enabled, true)) {
        // A code only opens the invite view and needs no connection at this point. A name is sent
        // to the server at once, which is why its button also waits for friendsReady.
        if (code) {
            openFriendInvite(ui, ui.editBuffer, FriendsView::AddFriend);
        } else {
            sendFriendsRequest(ui, "NAME " + ui.editBuffer, "Pilot name saved.");
            ui.view = FriendsView::Pilot;
        }
    }
}

} // namespace

// A match with a winner, or one in which the player is eliminated, has nothing left to lose, so a
// shared map replaces it without asking.
bool gameInProgress(const Match& match) {
    return match.resumable && !match.board.winner && !match.board.eliminated;
}

bool friendsReady(const FriendsUi& ui) {
    // Buttons that send a command are enabled by this, which keeps a second request from being
    // started while one is pending.
    return !inFlight(ui) && !ui.ownCode.empty();
}

int32_t shownPresence(const FriendsUi& ui, const FriendEntry& entry) {
    if (ui.status != FriendsStatus::Ok) return 0;
    // A reply 59 seconds old still counts; at exactly 60 seconds the presence turns to unknown.
    // Both times come in nanoseconds from the ui's own clock.
    if (ui.now() - ui.lastGoodReply >= 60 * kNsPerSecond) return 0;
    return entry.presence;
}

std::string friendsStatusText(const FriendsUi& ui) {
    if (!inFlight(ui)) {
        // With no request pending, the result of the last action goes before any connection
        // problem.
        if (!ui.statusText.empty()) return ui.statusText;
        switch (ui.status) {
        case FriendsStatus::Offline:
            return "Offline, friends unavailable.";
        case FriendsStatus::Unreachable:
            return "Can't reach the Friends server. Retrying shortly.";
        case FriendsStatus::BadReply:
            return "Unexpected reply from the Friends server. Retrying shortly.";
        default:
            return {};
        }
    }
    // Until the connection has worked, a pending request reads as "Connecting..." whatever else is
    // stored. After that an action shows "Updating...", while a list refresh keeps an existing
    // message such as "Friend removed." on screen.
    if (ui.status != FriendsStatus::Ok) return "Connecting...";
    if (!ui.requestIsList) return "Updating...";
    if (ui.statusText.empty()) return "Refreshing...";
    return ui.statusText;
}

std::string inviteMessage(const FriendsUi& ui) {
    switch (inviteCase(ui)) {
    case 1:
        return "This is your own invite.";
    case 2:
        return "Already friends.";
    case 3:
        return "Friend request sent.";
    case 4:
        return "This pilot has invited you to be friends.";
    default:
        return "Send this pilot a friend request?";
    }
}

size_t firstFriendEntry(const FriendsUi& ui) {
    for (size_t i = 0; i < ui.friends.size(); ++i) {
        if (ui.friends[i].kind == "FRIEND") return i;
    }
    // The list size stands for "no friend", which endOfFriendEntries relies on to give an empty
    // range.
    return ui.friends.size();
}

size_t endOfFriendEntries(const FriendsUi& ui) {
    size_t i = firstFriendEntry(ui);
    // Stops at the first entry of another kind, so FRIEND entries must stand together in the list;
    // one after a gap would not be offered for sharing.
    while (i < ui.friends.size() && ui.friends[i].kind == "FRIEND")
        ++i;
    return i;
}

void pressEntryKey(FriendsUi& ui, char key, size_t limit) {
    // A key pressed at the limit is dropped and the text stays as it was.
    if (ui.editBuffer.size() < limit) ui.editBuffer.push_back(key);
}

bool isValidPilotName(std::string_view name) {
    // The 16 matches the limit entryView gives the name keyboard, so the two must change together.
    if (name.empty() || name.size() > 16) return false;
    for (const char c : name) {
        // Explicit ranges keep the check to ASCII and independent of the locale. Lower case passes
        // although the on-screen keyboard offers only capitals.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

void friendsScreen(FriendsUi& ui, bool clickPass, bool gameInProgress, ButtonFunction button,
                   LabelFunction label, float pointerX, float pointerY) {
    const Pass p{ui, clickPass, button, label, {pointerX, pointerY}};
    // Drawn before the view because later drawing lands on top.
    frame(p);
    // The view is read once per pass, so a press that changes it shows the new view from the next
    // pass on. The same press cannot also hit a button there.
    switch (ui.view) {
    case FriendsView::Pilot:
        pilotView(p);
        break;
    case FriendsView::AddFriend:
        addFriendView(p);
        break;
    case FriendsView::FriendInvite:
        inviteView(p);
        break;
    case FriendsView::FriendDetails:
        detailsView(p, false);
        break;
    case FriendsView::ConfirmRemove:
        detailsView(p, true);
        break;
    case FriendsView::SharedMap:
    case FriendsView::ConfirmReplace:
        sharedMapView(p, gameInProgress);
        break;
    case FriendsView::FriendList:
    case FriendsView::Inbox:
    case FriendsView::ShareMap:
        listView(p);
        break;
    case FriendsView::EnterCode:
    case FriendsView::ChooseName:
        entryView(p);
        break;
    default:
        break;
    }
}

} // namespace qv
