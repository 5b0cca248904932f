// The letterbox camera of the canvas.
#include "client/app/letterbox.h"

#include <algorithm>

namespace qv {

Camera2D letterboxCamera(int screenWidth, int screenHeight) {
    // Single precision throughout, so the canvas lands on the same pixels as the library's own maths.
    const float width = static_cast<float>(screenWidth);
    const float height = static_cast<float>(screenHeight);
    const float zoom =
        std::min(height / static_cast<float>(kCanvasHeight), width / static_cast<float>(kCanvasWidth));
    Camera2D camera{};
    camera.offset = {(width - static_cast<float>(kCanvasWidth) * zoom) * 0.5f,
                     (height - static_cast<float>(kCanvasHeight) * zoom) * 0.5f};
    camera.target = {0.0f, 0.0f};
    camera.rotation = 0.0f;
    camera.zoom = zoom;
    return camera;
}

} // namespace qv
