/* The reference for the idle measurement: a plain raylib window that clears its frame at 60 frames a
   second and does nothing else. */
#include <raylib.h>

int main(void) {
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(960, 540, "Plain loop");
    SetTargetFPS(60);
    while (!WindowShouldClose()) {
        BeginDrawing();
        ClearBackground((Color){8, 16, 29, 255});
        EndDrawing();
    }
    CloseWindow();
    return 0;
}
