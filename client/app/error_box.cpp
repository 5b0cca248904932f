// The error box: one Xlib window with the text in the server's default font and an "OK" button.
#include "client/app/error_box.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qv {
namespace {

// Opens its own X connection, measures the text, sizes a fixed window around it and runs a private
// event loop until the box is closed. The text is cut at newlines first, and the line count and
// widest line then decide the layout that both drawing and the button's hit test read. The call
// blocks its thread for as long as the box is open.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The bound includes text.size(), so empty text gives one empty line, and a text ending in a
    // newline gives an empty last line.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        lines.emplace_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

struct BoxLayout {
    int width = 0;
    int height = 0;
    int lineHeight = 0;
    int buttonX = 0;
    int buttonY = 0;
    static constexpr int buttonW = 80;
    static constexpr int buttonH = 28;
};

} // namespace

bool showErrorBox(std::string_view caption, std::string_view text) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const int screen = DefaultScreen(display);
    XFontStruct* font = XQueryFont(display, XGContextFromGC(DefaultGC(display, screen)));
    const std::vector<std::string> lines = splitLines(text);

    BoxLayout box;
    // Without font metrics fixed guesses stand in: 16 pixels a line here, 8 a character below.
    box.lineHeight = font ? font->ascent + font->descent + 2 : 16;
    int textWidth = 200;
    for (const std::string& line : lines) {
        const int w = font ? XTextWidth(font, line.c_str(), static_cast<int>(line.size()))
                           : static_cast<int>(line.size()) * 8;
        textWidth = std::max(textWidth, w);
    }
    box.width = std::min(textWidth + 40, 900);
    // Top margin, lines, gap, button and bottom margin. Three lines of 16 pixels give 20 + 48 + 20
    // + 28 + 16 = 132, which puts the button at y = 88.
    box.height = 20 + static_cast<int>(lines.size()) * box.lineHeight + 20 + BoxLayout::buttonH + 16;
    box.buttonX = (box.width - BoxLayout::buttonW) / 2;
    box.buttonY = box.height - BoxLayout::buttonH - 16;

    const unsigned long black = BlackPixel(display, screen);
    const unsigned long white = WhitePixel(display, screen);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, box.width, box.height, 1,
                                        black, white);
    const std::string title(caption);
    XStoreName(display, window, title.c_str());
    XSizeHints hints{};
    // Equal minimum and maximum sizes ask the window manager not to resize the box, since the
    // layout is computed once.
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = box.width;
    hints.min_height = hints.max_height = box.height;
    XSetWMNormalHints(display, window, &hints);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Asks for a close request as a ClientMessage; otherwise the window manager may cut the
    // connection, and Xlib then ends the process.
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, ExposureMask | ButtonPressMask | KeyPressMask | StructureNotifyMask);
    XMapRaised(display, window);
    GC gc = DefaultGC(display, screen);

    bool open = true;
    while (open) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case Expose: {
            // A nonzero count means more Expose events follow, so the whole box is drawn once, at
            // the last of them.
            if (event.xexpose.count != 0) break;
            XSetForeground(display, gc, black);
            // XDrawString takes the baseline, not the top of the text, hence the added ascent.
            int y = 20 + (font ? font->ascent : 12);
            for (const std::string& line : lines) {
                XDrawString(display, window, gc, 20, y, line.c_str(), static_cast<int>(line.size()));
                y += box.lineHeight;
            }
            XDrawRectangle(display, window, gc, box.buttonX, box.buttonY, BoxLayout::buttonW,
                           BoxLayout::buttonH);
            const int okWidth = font ? XTextWidth(font, "OK", 2) : 16;
            XDrawString(display, window, gc, box.buttonX + (BoxLayout::buttonW - okWidth) / 2,
                        box.buttonY + BoxLayout::buttonH / 2 + (font ? font->ascent / 2 : 6), "OK", 2);
            break;
        }
        case ButtonPress:
            if (event.xbutton.x >= box.buttonX && event.xbutton.x < box.buttonX + BoxLayout::buttonW &&
                event.xbutton.y >= box.buttonY && event.xbutton.y < box.buttonY + BoxLayout::buttonH) {
                open = false;
            }
            break;
        case KeyPress: {
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space) open = false;
            break;
        }
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) open = false;
            break;
        case DestroyNotify:
            open = false;
            break;
        default:
            break;
        }
    }
    // The font was queried through the default GC, not loaded here, so just its description is
    // freed.
    if (font) XFreeFontInfo(nullptr, font, 1);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return true;
}

} // namespace qv
