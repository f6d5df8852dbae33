// Picture files read back by extension.
#include "datagen/formats/picture_file.h"

#include <cstdio>

#include "datagen/formats/jpeg.h"
#include "datagen/formats/pcx.h"
#include "datagen/formats/tga.h"

// Replaces the contents of *bytes, reading in 64 KB chunks until nothing more comes. An empty file
// counts as success with no bytes.
bool read_file_bytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* error)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot open " + path;
        return false;
    }
    bytes->clear();
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + n);
    // fread returns zero both at the end and on an error; only ferror tells them apart, and it has
    // to be asked before the file is closed.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok)
        *error = "cannot read " + path;
    return ok;
}

std::string picture_extension(const std::string& path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return "";
    // Three characters at most, so "a.jpeg" gives "JPE", which read_picture_file does not accept.
    std::string ext = path.substr(dot + 1, 3);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return ext;
}

bool read_picture_file(const std::string& path, Image* out, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!read_file_bytes(path, &bytes, error))
        return false;
    std::string ext = picture_extension(path);
    bool ok;
    if (ext == "PCX")
        ok = read_pcx(bytes, out, error);
    else if (ext == "TGA")
        ok = read_tga(bytes, out, error);
    else if (ext == "JPG")
        ok = decode_jpeg(bytes, out, error);
    else {
        *error = "no reader for ." + ext;
        return false;
    }
    // The decoders see only bytes, so the path is put in front of their reason here.
    if (!ok)
        *error = path + ": " + *error;
    return ok;
}
