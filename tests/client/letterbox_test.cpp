// The canvas fits the window on its shorter side and is centred on the other.
#include "client/app/letterbox.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct LetterboxCase {
    int width;
    int height;
    float zoom;
    float offsetX;
    float offsetY;
};

TEST(LetterboxCamera, FitsAndCentresTheCanvas) {
    const LetterboxCase cases[] = {
        {960, 540, 1.0f, 0.0f, 0.0f},            // the canvas size itself
        {1920, 1080, 2.0f, 0.0f, 0.0f},          // same shape, larger
        {640, 360, 2.0f / 3.0f, 0.0f, 0.0f},     // the smallest window
        {1280, 1024, 4.0f / 3.0f, 0.0f, 152.0f}, // taller than 16:9: bars above and below
        {2560, 1080, 2.0f, 320.0f, 0.0f},        // wider than 16:9: bars left and right
        {961, 540, 1.0f, 0.5f, 0.0f},            // half a pixel of bar on each side
        {800, 600, 800.0f / 960.0f, 0.0f, 75.0f},
        {1366, 768, 768.0f / 540.0f, (1366.0f - 960.0f * (768.0f / 540.0f)) * 0.5f,
         0.0f}, // a third of a pixel
    };
    for (const LetterboxCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const Camera2D camera = qv::letterboxCamera(c.width, c.height);
        EXPECT_FLOAT_EQ(camera.zoom, c.zoom);
        EXPECT_FLOAT_EQ(camera.offset.x, c.offsetX);
        EXPECT_FLOAT_EQ(camera.offset.y, c.offsetY);
        EXPECT_EQ(camera.target.x, 0.0f);
        EXPECT_EQ(camera.target.y, 0.0f);
        EXPECT_EQ(camera.rotation, 0.0f);
    }
}

TEST(LetterboxCamera, PointerMapsOntoTheCanvasWithEqualBars) {
    const int sizes[][2] = {{1280, 1024}, {2560, 1080}, {1366, 768}, {641, 999}, {3000, 360}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size[0] << "x" << size[1]);
        const float width = static_cast<float>(size[0]);
        const float height = static_cast<float>(size[1]);
        const Camera2D camera = qv::letterboxCamera(size[0], size[1]);
        const Vector2 centre = GetScreenToWorld2D({width * 0.5f, height * 0.5f}, camera);
        EXPECT_NEAR(centre.x, 480.0f, 1e-3f);
        EXPECT_NEAR(centre.y, 270.0f, 1e-3f);
        const Vector2 origin = GetWorldToScreen2D({0.0f, 0.0f}, camera);
        const Vector2 corner = GetWorldToScreen2D({960.0f, 540.0f}, camera);
        EXPECT_NEAR(origin.x, width - corner.x, 1e-2f);
        EXPECT_NEAR(origin.y, height - corner.y, 1e-2f);
        EXPECT_NEAR(std::min(origin.x, origin.y), 0.0f, 1e-2f); // the canvas touches two edges
    }
}

} // namespace
