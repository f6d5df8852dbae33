// JPEG writer and reader over libjpeg, with errors returned instead of
// ending the process.
#include "datagen/formats/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// Turns pictures into JPEG bytes and back through libjpeg, one scanline at a time via a row buffer
// of separate samples. Each function installs an ErrorTrap before creating its libjpeg object; a
// fatal error then formats its message and jumps back to the setjmp branch, which cleans up and
// reports failure. The encoder signals failure with an empty vector, the decoder with false and a
// message.
struct ErrorTrap {
    // Must stay the first member: libjpeg only knows a pointer to the manager, and trap_error
    // casts it back to the whole trap.
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void trap_error(j_common_ptr cinfo)
{
    auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, trap->message);
    // libjpeg requires that error_exit does not return to it, so control leaves by the jump.
    longjmp(trap->jump, 1);
}

// Replaces libjpeg's printing to stderr. Warnings about damaged data pass through here too, so
// decoding carries on without a word.
void no_output(j_common_ptr) {}

} // namespace

std::vector<uint8_t> encode_jpeg(const Image& img, int quality)
{
    jpeg_compress_struct cinfo;
    ErrorTrap trap;
    cinfo.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = trap_error;
    trap.manager.output_message = no_output;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> out;
    // Declared ahead of setjmp, because a longjmp over the construction of a vector would skip its
    // destructor.
    std::vector<JSAMPLE> row(static_cast<size_t>(img.width) * 3);
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        std::printf("datagen: JPEG encoding failed: %s\n", trap.message);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(img.width);
    cinfo.image_height = static_cast<JDIMENSION>(img.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.optimize_coding = TRUE;
    // Has to follow jpeg_set_defaults, which sets up subsampled chroma for RGB input; factors of 1
    // keep colour at full resolution.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* src = &img.pixels[static_cast<size_t>(cinfo.next_scanline) * img.width];
        for (int x = 0; x < img.width; ++x) {
            // The cast keeps the low 8 bits: 0x123456 gives 0x12, 0x34 and 0x56.
            row[3 * x] = static_cast<JSAMPLE>(src[x] >> 16);
            row[3 * x + 1] = static_cast<JSAMPLE>(src[x] >> 8);
            row[3 * x + 2] = static_cast<JSAMPLE>(src[x]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Only after jpeg_finish_compress are buffer and size final. The memory comes from libjpeg's
    // malloc and is not released by the destroy call, hence the free below.
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

bool decode_jpeg(const std::vector<uint8_t>& file, Image* out, std::string* error)
{
    jpeg_decompress_struct cinfo;
    ErrorTrap trap;
    cinfo.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = trap_error;
    trap.manager.output_message = no_output;
    Image img;
    std::vector<JSAMPLE> row;
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&cinfo);
        *error = trap.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // The bytes are read in place, so file must outlive the decoding. An empty file raises a
    // libjpeg error and ends in the branch above.
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    int components = cinfo.output_components;
    // Four-component files, such as CMYK, are turned away here; the pixel loop handles only grey
    // and RGB.
    if (components != 1 && components != 3) {
        jpeg_destroy_decompress(&cinfo);
        *error = "JPEG with an unusual number of components";
        return false;
    }
    img = Image(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    row.resize(static_cast<size_t>(cinfo.output_width) * components);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, which advances output_scanline.
        int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (int x = 0; x < img.width; ++x) {
            // A grey sample is copied to all three channels: 0x7F becomes 0x7F7F7F.
            if (components == 1)
                img.at(x, y) = row[x] * 0x010101u;
            else
                img.at(x, y) = (static_cast<uint32_t>(row[3 * x]) << 16) | (row[3 * x + 1] << 8) | row[3 * x + 2];
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    *out = std::move(img);
    return true;
}
