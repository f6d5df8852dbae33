// The motion track file writer.
#include "datagen/scenes/motion_writer.h"

#include "datagen/output.h"

const int MOTION_KEY_ELEMENT[12] = {0, 2, 1, 8, 10, 9, 4, 6, 5, 12, 14, 13};

std::vector<uint8_t> write_motion(const std::vector<MotionTrackSpec>& tracks)
{
    ByteWriter w;
    // 63 characters, the A with ring as the single byte 0xC5, then a zero.
    const std::string magic = "VYN SL\xC5R TIL IGJEN MED NOK ET KULT PROGRAM OG NOK EN KUL HEADER";
    w.text(magic);
    w.i32(static_cast<int32_t>(tracks.size()));
    for (const MotionTrackSpec& track : tracks) {
        w.text(track.name);
        w.i32(static_cast<int32_t>(track.keys.size() * 12));
        for (const Matrix4& m : track.keys)
            for (int i = 0; i < 12; ++i)
                w.f32(m[MOTION_KEY_ELEMENT[i]]);
    }
    return w.bytes();
}
