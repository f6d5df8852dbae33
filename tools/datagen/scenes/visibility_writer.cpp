// The visibility list writer: no header, 16-bit little-endian counts and indices.
#include "datagen/scenes/visibility_writer.h"

#include "datagen/output.h"

std::vector<uint8_t> write_visibility(const std::vector<std::vector<int>>& records)
{
    ByteWriter w;
    for (const std::vector<int>& record : records) {
        w.i16(static_cast<int16_t>(record.size()));
        for (int index : record)
            w.i16(static_cast<int16_t>(index));
    }
    return w.bytes();
}
