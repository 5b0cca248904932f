// The two round buttons in the top right corner that open the Friends screen, with the badge of
// waiting requests and maps.
#include "client/screens/friends_open.h"
#include "client/screens/main_menu.h"
#include "client/screens/palette.h"
#include "client/screens/widgets.h"

#include <string>

namespace qv {

namespace {

// Paints the Friends and Pilot buttons with their badge and hover tip, and turns a press on either
// into opening its screen. drawCornerButtons paints back to front, so the badge and tip end up on
// top of the buttons. An empty string from either text helper means there is nothing to print: no
// badge, or a drawn figure in place of the initial.
void drawRoundButton(Vector2 centre, Rectangle rect, Vector2 point) {
    DrawCircleV(centre, 23.0f, CheckCollisionPointRec(point, rect) ? Palette::Border : Palette::Panel);
    DrawRing(centre, 22.0f, 23.0f, 0.0f, 360.0f, 48, Palette::TextDim);
}

// A head disc and a half disc of shoulders below it.
void drawPerson(Vector2 head, float headRadius, Vector2 shoulders, float shoulderRadius, Color colour) {
    DrawCircleV(head, headRadius, colour);
    // Canvas y grows downward, so 180 to 360 degrees is the upper half. A head at y 30 with radius
    // 5 ends at 35 and shoulders at 43 with radius 7.5 start at 35.5, leaving a thin gap.
    DrawCircleSector(shoulders, shoulderRadius, 180.0f, 360.0f, 16, colour);
}

} // namespace

std::string friendsBadgeText(int count) {
    if (count == 0) return {};
    // 99 is still printed in full; 100 becomes "99+".
    if (count > 99) return "99+";
    return std::to_string(count);
}

std::string pilotInitial(const std::string& name) {
    if (name.empty()) return {};
    // The first byte of a UTF-8 character tells its length, so a letter led by 0xC3 keeps both
    // bytes instead of being cut in half. substr stops at the end of a shorter name.
    const unsigned char lead = static_cast<unsigned char>(name[0]);
    size_t length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    return name.substr(0, length);
}

void drawCornerButtons(const FriendsUi& friends, Vector2 point) {
    drawRoundButton({843, 36}, CornerRect::Friends, point);
    drawPerson({849, 30}, 5.0f, {849, 43}, 7.5f, Palette::TextDim);
    drawPerson({838, 31}, 6.0f, {838, 46.6f}, 9.0f, Palette::Text);

    drawRoundButton({912.5f, 36}, CornerRect::Pilot, point);
    const std::string initial = pilotInitial(friends.ownName);
    if (initial.empty()) {
        drawPerson({912.5f, 29}, 7.0f, {912.5f, 47.2f}, 10.5f, Palette::Accent);
    } else {
        drawLabel(initial, 912.5f, 24, 24, Palette::Accent, true);
    }

    const std::string badge = friendsBadgeText(friendsBadgeCount(friends));
    if (!badge.empty()) {
        DrawCircleV({861, 21}, 12.0f, Palette::Accent);
        drawLabel(badge, 861, 14, 14, Palette::Background, true);
    }

    const char* tip = nullptr;
    float x = 0.0f;
    if (CheckCollisionPointRec(point, CornerRect::Friends)) {
        tip = "Friends";
        x = 843.0f;
    } else if (CheckCollisionPointRec(point, CornerRect::Pilot)) {
        tip = "Pilot";
        x = 912.5f;
    }
    if (tip) {
        DrawRectangle(static_cast<int>(x - 32.0f), 62, 64, 21, Palette::Panel);
        drawLabel(tip, x, 63, 16, Palette::Text, true);
    }
}

// False means the press hit neither button and is left to the caller.
bool clickCornerButtons(FriendsUi& friends, Vector2 point) {
    if (CheckCollisionPointRec(point, CornerRect::Pilot)) {
        openPilot(friends);
        return true;
    }
    if (CheckCollisionPointRec(point, CornerRect::Friends)) {
        openFriends(friends, std::nullopt);
        return true;
    }
    return false;
}

} // namespace qv
