// The online screens without a window: the presses and their requests, the code entry from the keypad
// and the keyboard, the lobby's texts, roster pages and Start, and the finished room's rematch vote.
#include "client/screens/online_screen.h"

#include "client/screens/palette.h"
#include "client/screens/text_measure.h"
#include "tests/client/board_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv {
namespace {

// Every character is half the font size wide: 8 units at size 16.
using fixtures::centreOf;
using fixtures::halfSizeMeasure;

// Presses and types into the online screens through clickOnline and typeRoomCode, then checks the
// RoomSession they change, the request lines left in its queue and the texts and buttons
// onlineView builds from it. Nothing is drawn: presses are points at the centre of layout
// rectangles, and widths come from a fixed text measurer installed by the fixture. Most tests are
// tables whose rows set up a room, act on it and compare the view. Where rows share the fixture's
// room, they must reset what an earlier row left behind.
const OnlineText* findText(const OnlineView& view, const std::string& text) {
    for (const OnlineText& t : view.texts)
        if (t.text == text) return &t;
    return nullptr;
}

// The pointer leads into the view's own list, so the view must outlive it. A null result means
// that no button with this label is shown, which the tests use to check for absence.
const OnlineButton* findButton(const OnlineView& view, const std::string& label) {
    for (const OnlineButton& b : view.buttons)
        if (b.label == label) return &b;
    return nullptr;
}

std::vector<std::string> textsOf(const OnlineView& view) {
    std::vector<std::string> texts;
    for (const OnlineText& t : view.texts)
        texts.push_back(t.text);
    return texts;
}

class OnlineScreenTest : public ::testing::Test {
  protected:
    // setTextMeasurer returns the measurer it replaces. It is kept and put back in TearDown, so
    // that other tests in the same program do not measure with the fixed width.
    void SetUp() override { previous = setTextMeasurer(halfSizeMeasure); }
    void TearDown() override { setTextMeasurer(previous); }

    // A session already in a room, as the server's replies leave it.
    void inRoom(const std::string& status, int32_t players, int32_t seat) {
        // Sets only the fields below. The queue, actionSent, quick, roster and rosterPage keep
        // their earlier values, so loops that call this for each row must reset those that matter
        // to them.
        room.screen = OnlineScreen::InRoom;
        room.token = "00112233445566778899aabbccddeeff";
        room.status = status;
        room.players = players;
        room.capacity = 8;
        room.seat = seat;
        room.roomCode = "482913";
        room.statusLine.clear();
    }

    // Always aims at the rectangle, whether or not a button is shown or enabled there. This lets
    // tests check that a press on a hidden or disabled button does nothing.
    void press(Rectangle r) { clickOnline(match, room, "Nova", centreOf(r)); }

    // An empty string stands for an empty queue, so a row can expect "" when no request may be
    // sent.
    std::string lastLine() const { return room.queue.empty() ? std::string() : room.queue.back(); }

    TextMeasurer previous = nullptr;
    Match match = makeGeneratedMatch(1, 7, 1, 0, 50, 1);
    RoomSession room{fixtures::noTransport, fixtures::zeroClock};
};

// Moving between the local screens must queue nothing, while choosing a Quick Match mode enters
// the room at once and queues one request. The last row presses at (100, 30), away from the
// buttons, and must stay on the menu.
TEST_F(OnlineScreenTest, MenuAndQuickMatchPresses) {
    struct Case {
        int32_t from;
        Rectangle button;
        int32_t screen;
        std::string line; // the request queued, # for its token
    };
    const Case cases[] = {
        {OnlineScreen::Menu, OnlineRect::CreateRoom, OnlineScreen::RoomSetup, ""},
        {OnlineScreen::Menu, OnlineRect::JoinWithCode, OnlineScreen::EnterCode, ""},
        {OnlineScreen::Menu, OnlineRect::QuickMatch, OnlineScreen::QuickMatch, ""},
        {OnlineScreen::Menu, OnlineRect::MenuBack, OnlineScreen::None, ""},
        {OnlineScreen::QuickMatch, OnlineRect::TurnBased, OnlineScreen::InRoom, "QUICK #"},
        {OnlineScreen::QuickMatch, OnlineRect::RealTime, OnlineScreen::InRoom, "QUICK # live"},
        {OnlineScreen::QuickMatch, OnlineRect::QuickBack, OnlineScreen::Menu, ""},
        {OnlineScreen::Menu, {0, 0, 200, 60}, OnlineScreen::Menu, ""},
    };
    for (const Case& c : cases) {
        // Each row starts from its own session, so a queued request or a changed screen cannot
        // reach the next row.
        RoomSession fresh{fixtures::noTransport, fixtures::zeroClock};
        fresh.screen = c.from;
        fresh.codeEntry = "12";
        fresh.statusLine = "Room not found.";
        clickOnline(match, fresh, "Nova", centreOf(c.button));
        EXPECT_EQ(fresh.screen, c.screen) << c.line;
        if (c.line.empty()) {
            EXPECT_TRUE(fresh.queue.empty());
        } else {
            ASSERT_EQ(fresh.queue.size(), 1u);
            std::string want = c.line;
            // The token is read from the session after the press, so the expected line holds
            // whatever token the session has by then.
            want.replace(want.find('#'), 1, fresh.token);
            EXPECT_EQ(fresh.queue.back(), want); // never "lobby" nor the pilot name
            EXPECT_EQ(fresh.status, "connecting");
            EXPECT_TRUE(fresh.quick);
        }
    }
}

// Digits left from an earlier visit must not come back: "999" is cleared by the press, and the
// code line shows a dash for each of the six missing digits.
TEST_F(OnlineScreenTest, JoinWithCodeStartsFromAnEmptyEntry) {
    room.screen = OnlineScreen::Menu;
    room.codeEntry = "999";
    press(OnlineRect::JoinWithCode);
    EXPECT_EQ(room.codeEntry, "");
    EXPECT_EQ(codeEntryText(room.codeEntry), "------");
}

// One step of the code entry: a keypad key, "Join", "Delete" or "Back" pressed, or a frame of typing.
struct CodeStep {
    int key = -1;       // keypad key 0..9
    Rectangle button{}; // when key is -1 and nothing is typed
    std::string typed;  // characters of one frame
    int backspace = 0;
    bool enter = false;
};

// The number is the key's position, not its digit: key(0) types 1 and key(9), the last, types 0.
CodeStep key(int k) {
    CodeStep s;
    s.key = k;
    return s;
}
// Leaves key at -1 and the typing fields empty, which is how the test loop recognises a press on a
// rectangle.
CodeStep button(Rectangle r) {
    CodeStep s;
    s.button = r;
    return s;
}
// Stands for the keyboard input of a single frame, so digits, Backspace presses and Enter can
// arrive together. The rows use this to fix their order: digits are added first, then Backspace
// removes, and Enter sees the result.
CodeStep typing(std::string text, int backspace = 0, bool enter = false) {
    CodeStep s;
    s.typed = std::move(text);
    s.backspace = backspace;
    s.enter = enter;
    return s;
}

// Keypad and keyboard feed the same entry, which holds at most six digits and ignores other
// characters. Seven keypad presses therefore keep the first six, and "1a2 b" leaves 12. Joining
// needs exactly six digits, whether by button or Enter.
TEST_F(OnlineScreenTest, CodeEntryFromKeypadAndKeyboard) {
    struct Case {
        const char* name;
        std::vector<CodeStep> steps;
        std::string shown; // the code line
        int32_t screen;
        bool joined;
    };
    const Case cases[] = {
        {"keys 1 and 2 then the last key is 0",
         {key(0), key(1), key(9)},
         "120---",
         OnlineScreen::EnterCode,
         false},
        {"seven presses keep six digits",
         {key(2), key(2), key(2), key(2), key(2), key(2), key(4)},
         "333333",
         OnlineScreen::EnterCode,
         false},
        {"letters are dropped", {typing("1a2 b\x7f")}, "12----", OnlineScreen::EnterCode, false},
        {"typing stops at six", {typing("123456789")}, "123456", OnlineScreen::EnterCode, false},
        {"Join with five digits does nothing",
         {typing("12345"), button(OnlineRect::CodeJoin)},
         "12345-",
         OnlineScreen::EnterCode,
         false},
        {"Enter with five digits does nothing",
         {typing("12345", 0, true)},
         "12345-",
         OnlineScreen::EnterCode,
         false},
        {"Delete removes the last digit",
         {typing("123"), button(OnlineRect::CodeDelete)},
         "12----",
         OnlineScreen::EnterCode,
         false},
        {"Delete with nothing typed",
         {button(OnlineRect::CodeDelete)},
         "------",
         OnlineScreen::EnterCode,
         false},
        {"Backspace removes one digit a press",
         {typing("1234", 1)},
         "123---",
         OnlineScreen::EnterCode,
         false},
        {"Backspace after the digits of its frame",
         {typing("12", 1), typing("", 1), typing("", 1)},
         "------",
         OnlineScreen::EnterCode,
         false},
        {"two presses in one frame remove two digits",
         {typing("1234", 2)},
         "12----",
         OnlineScreen::EnterCode,
         false},
        {"more presses than digits",
         {typing("12", 5), typing("7")},
         "7-----",
         OnlineScreen::EnterCode,
         false},
        {"Back returns to the menu",
         {typing("12"), button(OnlineRect::CodeBack)},
         "------",
         OnlineScreen::Menu,
         false},
        {"Join with six digits",
         {typing("482913"), button(OnlineRect::CodeJoin)},
         "482913",
         OnlineScreen::InRoom,
         true},
        {"Enter with six digits", {typing("482913", 0, true)}, "482913", OnlineScreen::InRoom, true},
        {"the sixth digit and Enter in one frame",
         {typing("48291"), typing("3", 0, true)},
         "482913",
         OnlineScreen::InRoom,
         true},
    };
    for (const Case& c : cases) {
        RoomSession session{fixtures::noTransport, fixtures::zeroClock};
        session.screen = OnlineScreen::EnterCode;
        for (const CodeStep& step : c.steps) {
            // The order of these branches matters. A keypad step is known by its key, and a step
            // with no typing, Backspace or Enter must be a button press. A step such as typing("",
            // 1) has no characters but still goes to the keyboard branch because of its Backspace
            // count.
            if (step.key >= 0) {
                clickOnline(match, session, "Nova", centreOf(keypadKey(step.key)));
            } else if (step.typed.empty() && step.backspace == 0 && !step.enter) {
                clickOnline(match, session, "Nova", centreOf(step.button));
            } else {
                FrameInput input;
                // Going through unsigned char keeps a byte above 0x7f from turning into a negative
                // number where char is signed.
                for (char ch : step.typed)
                    input.typed.push_back(static_cast<unsigned char>(ch));
                input.backspace = step.backspace;
                input.enter = step.enter;
                typeRoomCode(session, "Nova", input);
            }
        }
        EXPECT_EQ(session.screen, c.screen) << c.name;
        // A join leaves the code screen at once and queues a single line with the token, the six
        // digits, the word lobby and the pilot name passed in. The status is "connecting" until
        // something else changes it.
        if (c.joined) {
            ASSERT_EQ(session.queue.size(), 1u) << c.name;
            EXPECT_EQ(session.queue.back(), "JOIN " + session.token + " 482913 lobby Nova") << c.name;
            EXPECT_EQ(session.status, "connecting") << c.name;
        } else {
            EXPECT_TRUE(session.queue.empty()) << c.name;
            // The expected code line is compared only when the row ends on the code screen; rows
            // that end on the menu or in the room do not use it.
            if (session.screen == OnlineScreen::EnterCode) {
                const OnlineView view = onlineView(match, session);
                EXPECT_NE(findText(view, c.shown), nullptr) << c.name;
                // Join is enabled and selected only at six digits, so "12345" leaves it off.
                // Delete needs just one digit.
                const bool complete = session.codeEntry.size() == 6;
                EXPECT_EQ(findButton(view, "Join")->enabled, complete) << c.name;
                EXPECT_EQ(findButton(view, "Join")->selected, complete) << c.name;
                EXPECT_EQ(findButton(view, "Delete")->enabled, !session.codeEntry.empty()) << c.name;
            }
        }
    }
}

TEST_F(OnlineScreenTest, KeypadLabelsAndPlaces) {
    room.screen = OnlineScreen::EnterCode;
    const OnlineView view = onlineView(match, room);
    const std::string labels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (int i = 0; i < 10; ++i) {
        const OnlineButton* b = findButton(view, labels[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->rect.x, keypadKey(i).x);
        EXPECT_EQ(b->rect.y, keypadKey(i).y);
    }
    // The keys stand in rows of five, 82 apart across and 54 apart down. Position 9 is the fifth
    // key of the second row, which gives x 608 and y 288.
    EXPECT_EQ(keypadKey(9).x, 280 + 4 * 82);
    EXPECT_EQ(keypadKey(9).y, 234 + 54);
}

// typeRoomCode takes the characters out of the frame's input, so whoever reads next finds none.
// The second call therefore adds nothing and the entry is "12", not "1212". clipboardText gives an
// empty string while no clipboard function is set.
TEST_F(OnlineScreenTest, TypedCharactersGoToOneReader) {
    FrameInput input;
    input.typed = {'1', '2'};
    room.screen = OnlineScreen::EnterCode;
    typeRoomCode(room, "", input);
    EXPECT_TRUE(takeTyped(input).empty());
    typeRoomCode(room, "", input);
    EXPECT_EQ(room.codeEntry, "12");
    EXPECT_EQ(clipboardText(input), "");
    input.clipboard = [] { return std::string("123456"); };
    EXPECT_EQ(clipboardText(input), "123456");
}

// Length alone is not enough for a title: "48291a", "48 913" and "%s%s%s" have six characters, and
// the last row has six bytes, but not all of them are the digits 0 to 9. Leading zeros must be
// kept, so the code is handled as text.
TEST_F(OnlineScreenTest, RoomTitleOnlyForASixDigitCode) {
    const std::pair<std::string, std::string> cases[] = {
        {"482913", "Room 482913"},
        {"000000", "Room 000000"},
        {"", ""},
        {"48291", ""},
        {"4829134", ""},
        {"48291a", ""},
        {"48 913", ""},
        {"%s%s%s", ""},
        {"\xd9\xa1\xd9\xa2\xd9\xa3", ""},
    };
    for (const auto& [code, title] : cases) {
        EXPECT_EQ(roomTitle(code), title) << code;
        // The status has to be "waiting", since a closed room has a title that also begins with
        // "Room" and would be counted below.
        inRoom("waiting", 1, 1);
        room.roomCode = code;
        const std::vector<std::string> texts = textsOf(onlineView(match, room));
        const bool titled = std::any_of(texts.begin(), texts.end(),
                                        [](const std::string& t) { return t.rfind("Room", 0) == 0; });
        EXPECT_EQ(titled, !title.empty()) << code;
    }
}

// Seat 1 is the host and the only one to see Start. It is enabled from two players on, as long as
// no action has been sent already. A status line replaces the hint in the same place but does not
// disable Start, as the last row shows.
TEST_F(OnlineScreenTest, LobbyTextsAndStart) {
    struct Case {
        int32_t players;
        int32_t seat;
        std::string statusLine;
        bool actionSent;
        std::string hint;
        bool startShown;
        bool startEnabled;
    };
    const Case cases[] = {
        {1, 1, "", false, "Share the code with a friend to enable Start.", true, false},
        {2, 1, "", false, "Start when everyone has joined.", true, true},
        {2, 1, "", true, "Start when everyone has joined.", true, false},
        {2, 2, "", false, "Waiting for the host to start.", false, false},
        {3, 1, "Connection interrupted. Retrying...", false, "Connection interrupted. Retrying...", true,
         true},
    };
    for (const Case& c : cases) {
        inRoom("waiting", c.players, c.seat);
        room.statusLine = c.statusLine;
        room.actionSent = c.actionSent;
        const OnlineView view = onlineView(match, room);
        const OnlineText* hint = findText(view, c.hint);
        ASSERT_NE(hint, nullptr) << c.hint;
        EXPECT_EQ(hint->y, 291);
        const OnlineButton* start = findButton(view, "Start");
        EXPECT_EQ(start != nullptr, c.startShown) << c.hint;
        if (start) {
            EXPECT_EQ(start->enabled, c.startEnabled);
            EXPECT_EQ(start->selected, c.startEnabled);
        }
        EXPECT_NE(findButton(view, "Leave"), nullptr);
        EXPECT_EQ(findButton(view, "Next"), nullptr);

        // Pressed in each row, also where Start is hidden or disabled, to show that the button's
        // state and the press agree: a START line is queued only when the button is enabled.
        press(OnlineRect::StartOrRematch);
        EXPECT_EQ(lastLine(), c.startEnabled ? "START " + room.token : "") << c.hint;
        // The queue outlives the row, so a START left here would be read by lastLine in the next
        // one.
        room.queue.clear();
    }
}

// The players line joins the player count, the capacity of 8 set by inRoom and the mode. Computer
// rivals get a line of their own, with the singular for one and no line at all for none.
TEST_F(OnlineScreenTest, LobbyPlayersLineAndRivals) {
    struct Case {
        bool live;
        int32_t aiSeats;
        std::string players;
        std::string rivals; // empty: no line
    };
    const Case cases[] = {
        {false, 0, "2 / 8 players   |   Turn based", ""},
        {true, 1, "2 / 8 players   |   Real time", "1 AI rival"},
        {false, 3, "2 / 8 players   |   Turn based", "3 AI rivals"},
    };
    for (const Case& c : cases) {
        inRoom("waiting", 2, 1);
        room.live = c.live;
        room.aiSeats = c.aiSeats;
        const OnlineView view = onlineView(match, room);
        EXPECT_NE(findText(view, c.players), nullptr) << c.players;
        // The search text has no final s, so it finds both the singular and the plural form.
        const bool rivalLine = std::any_of(view.texts.begin(), view.texts.end(), [](const OnlineText& t) {
            return t.text.find("AI rival") != std::string::npos;
        });
        EXPECT_EQ(rivalLine, !c.rivals.empty());
        if (!c.rivals.empty()) {
            EXPECT_NE(findText(view, c.rivals), nullptr);
        }
    }
}

// Entries fill two columns, at x 361 and 597, with rows 27 units apart from y 201. The fourth
// entry is thus in the second row's right column, at (597, 228). A player without a name is shown
// as "Player 2" instead of the P2 form.
TEST_F(OnlineScreenTest, RosterEntriesPlacesAndColours) {
    inRoom("waiting", 5, 3);
    room.roster = {"Ada", "", "Nova", "Kip", "Zed"};
    const OnlineView view = onlineView(match, room);
    struct Entry {
        std::string text;
        float x;
        float y;
        bool own;
    };
    const Entry entries[] = {
        {"P1  Ada (host)", 361, 201, false}, {"Player 2", 597, 201, false}, {"P3  Nova", 361, 228, true},
        {"P4  Kip", 597, 228, false},        {"P5  Zed", 361, 255, false},
    };
    for (const Entry& e : entries) {
        const OnlineText* t = findText(view, e.text);
        ASSERT_NE(t, nullptr) << e.text;
        EXPECT_EQ(t->x, e.x) << e.text;
        EXPECT_EQ(t->y, e.y) << e.text;
        EXPECT_EQ(t->size, 16);
        // The room's seat is 3, so the third entry is the player's own and takes the accent
        // colour.
        const Color want = e.own ? Palette::Accent : Palette::Text;
        EXPECT_EQ(t->colour.g, want.g) << e.text;
    }
    // The host mark follows from index 0 and is added even when the name is empty.
    EXPECT_EQ(rosterEntryText({""}, 0), "Player 1 (host)");
}

// The size starts at 16 and drops only as far as needed. With 30 characters, size 15 still
// measures 225, so 14 is used, at 210. With 28, size 15 measures 210 and fits. Empty text keeps
// 16.
TEST_F(OnlineScreenTest, RosterEntrySizeKeepsEntriesWithin222Units) {
    // At 8 units a character: 30 characters measure 240, 27 measure 216, 28 measure 224.
    EXPECT_EQ(rosterEntrySize(std::string(30, 'x')), 14);
    EXPECT_EQ(rosterEntrySize(std::string(27, 'x')), 16);
    EXPECT_EQ(rosterEntrySize(std::string(28, 'x')), 15);
    EXPECT_EQ(rosterEntrySize(""), 16);
}

// rosterPage counts from 0 while the page line counts from 1. Thirteen players make three pages,
// so going back from page 2 gives "2 / 3". With seven players the second Next press changes
// nothing, because page 1 is the last, and with six there is no paging to press.
TEST_F(OnlineScreenTest, RosterPagesOfSix) {
    struct Case {
        int32_t players;
        int32_t page;
        std::vector<Rectangle> presses;
        int32_t pageAfter;
        std::string pageLine; // empty: no paging shown
        size_t entries;       // roster entries on the page
    };
    const Case cases[] = {
        {6, 0, {OnlineRect::Next}, 0, "", 6},
        {7, 0, {}, 0, "1 / 2", 6},
        {7, 0, {OnlineRect::Next}, 1, "2 / 2", 1},
        {7, 0, {OnlineRect::Next, OnlineRect::Next}, 1, "2 / 2", 1},
        {7, 0, {OnlineRect::Previous}, 0, "1 / 2", 6},
        {13, 2, {OnlineRect::Previous}, 1, "2 / 3", 6},
        {12, 1, {}, 1, "2 / 2", 6},
    };
    for (const Case& c : cases) {
        inRoom("waiting", c.players, 1);
        room.roster.assign(static_cast<size_t>(c.players), "Pilot");
        room.rosterPage = c.page;
        for (const Rectangle& r : c.presses)
            press(r);
        EXPECT_EQ(room.rosterPage, c.pageAfter) << c.players;
        const OnlineView view = onlineView(match, room);
        // Counts only roster lines such as "P1  Pilot", leaving out the room's other texts.
        const size_t entries =
            static_cast<size_t>(std::count_if(view.texts.begin(), view.texts.end(), [](const OnlineText& t) {
                return t.text[0] == 'P' && t.text.find("Pilot") != std::string::npos;
            }));
        EXPECT_EQ(entries, c.entries) << c.players;
        if (c.pageLine.empty()) {
            EXPECT_EQ(findButton(view, "Previous"), nullptr);
            EXPECT_EQ(findButton(view, "Next"), nullptr);
        } else {
            EXPECT_NE(findText(view, c.pageLine), nullptr) << c.pageLine;
            EXPECT_EQ(findButton(view, "Previous")->enabled, c.pageAfter > 0);
            // Next needs a player beyond the current page. For seven players, page 0 gives 6 < 7
            // and enables it, while page 1 gives 12 < 7 and does not.
            EXPECT_EQ(findButton(view, "Next")->enabled, (c.pageAfter + 1) * 6 < c.players);
        }
        // Paging only changes what is shown locally, so it must not queue a request.
        EXPECT_TRUE(room.queue.empty());
    }
    // A page pushed past the roster by a shrinking room shows no entries and does not read past the list.
    inRoom("waiting", 7, 1);
    room.roster.assign(3, "Pilot");
    room.rosterPage = 1;
    // The view is a temporary that lasts until the end of this statement, so the pointer may be
    // compared with null here but not stored for later.
    EXPECT_EQ(findText(onlineView(match, room), "P4  Pilot"), nullptr);
}

// The title does not depend on the seat: in seat 2, winner 1 reads Victory, while winner 2 or no
// winner reads Defeat. A rematch needs at least one other player and no vote already cast, so the
// button is shown but disabled when the player is alone or has voted.
TEST_F(OnlineScreenTest, OtherRoomStates) {
    struct Case {
        std::string status;
        bool quick;
        int32_t players;
        int32_t actedCount;
        bool acted;
        std::optional<int32_t> winner;
        std::string title;
        std::string line; // empty: no second line
        bool rematchShown;
        bool rematchEnabled;
    };
    const Case cases[] = {
        {"connecting", false, 0, 0, false, {}, "Connecting", "", false, false},
        {"waiting",
         true,
         1,
         0,
         false,
         {},
         "Finding a player",
         "Waiting for another Quick Match player.",
         false,
         false},
        {"closed", false, 2, 0, false, {}, "Room closed", "", false, false},
        {"finished", false, 3, 1, false, 1, "Victory", "Rematch votes: 1 / 3", true, true},
        {"finished", false, 2, 1, true, 2, "Defeat", "Rematch votes: 1 / 2", true, false},
        {"finished", false, 1, 0, false, 1, "Victory", "No other players remain in this room.", true, false},
        {"finished", false, 2, 0, false, {}, "Defeat", "Rematch votes: 0 / 2", true, true},
    };
    for (const Case& c : cases) {
        inRoom(c.status, c.players, 2);
        room.quick = c.quick;
        room.actedCount = c.actedCount;
        room.acted = c.acted;
        match.board.winner = c.winner;
        const OnlineView view = onlineView(match, room);
        ASSERT_FALSE(view.texts.empty());
        EXPECT_EQ(view.texts[0].text, c.title) << c.status;
        EXPECT_EQ(view.texts[0].y, 127);
        if (c.line.empty()) {
            // The title must be the only text here, so a stray hint or vote count would fail the
            // row.
            EXPECT_EQ(view.texts.size(), 1u) << c.status;
        } else {
            ASSERT_EQ(view.texts.size(), 2u) << c.status;
            EXPECT_EQ(view.texts[1].text, c.line);
        }
        const OnlineButton* rematch = findButton(view, "Rematch");
        EXPECT_EQ(rematch != nullptr, c.rematchShown) << c.status;
        if (rematch) {
            // Unlike the lobby's Start, Rematch stays selected even when it is disabled.
            EXPECT_TRUE(rematch->selected);
            EXPECT_EQ(rematch->enabled, c.rematchEnabled);
        }
        // Start and Rematch share this rectangle, so the press also covers the states that show
        // neither button. Only an enabled Rematch may queue the vote.
        press(OnlineRect::StartOrRematch);
        const bool voted = c.rematchEnabled;
        EXPECT_EQ(lastLine(), voted ? "AGAIN " + room.token + " 0" : "") << c.status << c.players;
        room.queue.clear();
        // inRoom does not touch actionSent, so it is reset here to keep one row's vote from
        // affecting the next.
        room.actionSent = false;
    }
    // A status line takes the place of the second line.
    inRoom("finished", 3, 1);
    room.statusLine = "Connection interrupted. Retrying...";
    EXPECT_NE(findText(onlineView(match, room), "Connection interrupted. Retrying..."), nullptr);
}

// Leaving a match that has a server board puts a new local one in its place, with 7 planets and
// mode 1. A match without a server board is kept, so its mode 0 and its own planet count must
// remain.
TEST_F(OnlineScreenTest, LeaveReplacesAServerBoardWithAFreshLocalMatch) {
    for (bool served : {true, false}) {
        match = makeGeneratedMatch(0, 12, 2, 0, 50, 3);
        const size_t planets = match.board.planets.size();
        if (served) match.serverBoard = match.board;
        inRoom("finished", 2, 1);
        // The token is copied before the press so that the LEAVE line is compared with the one the
        // room had while it was joined.
        const std::string token = room.token;
        // A request is already waiting when Leave is pressed. It must be dropped, not sent first,
        // so LEAVE ends up as the only line in the queue.
        room.queue.push_back("POLL " + token);
        press(OnlineRect::Leave);
        EXPECT_EQ(room.screen, OnlineScreen::None);
        ASSERT_EQ(room.queue.size(), 1u);
        EXPECT_EQ(room.queue.back(), "LEAVE " + token);
        EXPECT_FALSE(match.serverBoard.has_value());
        EXPECT_EQ(match.board.planets.size(), served ? 7u : planets) << served;
        EXPECT_EQ(match.board.mode, served ? 1 : 0) << served;
    }
}

} // namespace
} // namespace qv
