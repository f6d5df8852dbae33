// JPEG pictures through libjpeg: grey or colour, any size up to the limit.
// libjpeg's errors come back here and end the program through the fatal
// path, with libjpeg's own message and the file's name; its warnings are
// printed once each and decoding goes on.
#include <csetjmp>
#include <cstdio>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/diagnostics.h"
#include "loaders/picture.h"
#include "loaders/picture_file.h"

using namespace picture_file;

namespace {
struct ErrorManager {
    jpeg_error_mgr standard;  // first, so libjpeg's pointer is ours too
    std::jmp_buf jump;
    const char* path;
    int code;  // libjpeg's message code of the error
    char message[JMSG_LENGTH_MAX];
};

void error_exit(j_common_ptr info)
{
    ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->code = info->err->msg_code;
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// libjpeg's errors for well-formed files of a kind it does not decode.
bool is_unsupported_kind(int code)
{
    switch (code) {
    case JERR_ARITH_NOTIMPL:
    case JERR_BAD_PRECISION:
    case JERR_CCIR601_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_SOF_UNSUPPORTED:
        return true;
    default:
        return false;
    }
}

// libjpeg's warnings (a stream that ends early, say) go to the diagnostics
// channel; decoding goes on.
void output_message(j_common_ptr info)
{
    ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    diag_print("JPG file %s: %s\n", errors->path, text);
}

enum class Outcome { decoded, corrupt, too_large, not_grey_or_colour };

struct Decoded {
    long width = 0, height = 0;
    int components = 0;
    std::vector<uint32_t> pixels;  // for a whole read
};

// Everything libjpeg touches lives in this frame, so that an error can jump
// back to it and release the decompressor before the program ends.
Outcome decode(FILE* f, PictureRead read, ErrorManager& errors, Decoded& out)
{
    jpeg_decompress_struct info = {};
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = error_exit;
    errors.standard.output_message = output_message;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return Outcome::corrupt;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    out.width = info.image_width;
    out.height = info.image_height;
    if (out.width > MAX_SIDE || out.height > MAX_SIDE) {
        jpeg_destroy_decompress(&info);
        return Outcome::too_large;
    }
    jpeg_start_decompress(&info);
    out.width = info.output_width;
    out.height = info.output_height;
    out.components = info.output_components;
    if (read == PictureRead::size_only) {
        jpeg_destroy_decompress(&info);
        return Outcome::decoded;
    }
    if (out.components != 1 && out.components != 3) {
        jpeg_destroy_decompress(&info);
        return Outcome::not_grey_or_colour;
    }
    out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    uint32_t* pixels = out.pixels.data();
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height) {
        uint32_t* line = pixels + static_cast<long>(info.output_scanline) * out.width;
        if (jpeg_read_scanlines(&info, row, 1) != 1)
            break;  // a file source never suspends; finishing then reports it
        const JSAMPLE* s = row[0];
        if (out.components == 1) {
            for (long x = 0; x < out.width; ++x)
                line[x] = rgb(s[x], s[x], s[x]);
        } else {
            for (long x = 0; x < out.width; ++x)
                line[x] = rgb(s[3 * x], s[3 * x + 1], s[3 * x + 2]);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return Outcome::decoded;
}
} // namespace

LoadedPicture load_jpeg(const char* path, PictureRead read)
{
    PictureFile file(path, "JPG", "JPG file not found (%s)\n");
    ErrorManager errors = {};
    errors.path = path;
    Decoded decoded;
    switch (decode(file.f, read, errors, decoded)) {
    case Outcome::corrupt:
        if (is_unsupported_kind(errors.code))
            unsupported(file, "JPEG pictures of this kind are not supported (%s)", errors.message);
        damaged(file, "%s", errors.message);
    case Outcome::not_grey_or_colour:
        unsupported(file, "JPEG pictures of %d colour components are not supported (1 and 3 are)",
                    decoded.components);
    case Outcome::too_large:
    case Outcome::decoded:
        break;
    }
    LoadedPicture picture = start_picture(file, decoded.width, decoded.height, PictureRead::size_only);
    picture.pixels = std::move(decoded.pixels);
    return picture;
}
