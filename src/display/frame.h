// The size of the frame every layer draws into: 320 x 240 pixels of 32 bits
// (0x00RRGGBB), rows top first, one row after the other.
#pragma once

constexpr int FRAME_WIDTH = 320;
constexpr int FRAME_HEIGHT = 240;
constexpr int FRAME_PIXELS = FRAME_WIDTH * FRAME_HEIGHT;
constexpr int FRAME_ROW_BYTES = FRAME_WIDTH * 4;
