// The frame every layer draws into: 320 x 240 pixels of 32 bits, 0x00RRGGBB
// (blue in the low byte), top row first, rows one after another.
#pragma once

constexpr int FRAME_WIDTH = 320;
constexpr int FRAME_HEIGHT = 240;
constexpr int FRAME_PIXELS = FRAME_WIDTH * FRAME_HEIGHT;
constexpr int FRAME_ROW_BYTES = FRAME_WIDTH * 4;
