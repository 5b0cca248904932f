// Renders one picture of the 960x540 canvas to a PNG file, for the tools that show screens without play.
#pragma once

#include "client/app/letterbox.h"
#include "client/screens/palette.h"

#include <raylib.h>

#include <cstdio>
#include <functional>
#include <string>

namespace qv {

// Draws twice so that the second frame holds everything the first one loaded; false when the file failed.
inline bool shootCanvas(const std::string& path, const std::function<void()>& draw) {
    bool saved = true;
    for (int pass = 0; pass < 2; ++pass) {
        BeginDrawing();
        ClearBackground(Palette::Background);
        BeginMode2D(letterboxCamera(GetScreenWidth(), GetScreenHeight()));
        draw();
        EndMode2D();
        if (pass == 1) {
            Image image = LoadImageFromScreen();
            saved = ExportImage(image, path.c_str());
            UnloadImage(image);
            std::printf("%s\n", path.c_str());
        }
        EndDrawing();
    }
    return saved;
}

} // namespace qv
