// Visibility lists of the city flight: for each animation frame of one
// camera, the mesh objects of the city scene that its view can see.
#pragma once
#include <cstdint>

constexpr int VISIBILITY_RECORDS = 1000;

struct VisibilityRecord {
    int16_t count;
    int16_t* indices;  // `count` object indices; null when count is 0
};

struct VisibilityList {
    int32_t record_count;
    VisibilityRecord records[VISIBILITY_RECORDS];
};

// Reads the data file `path`: records to the end of the file, each a
// little-endian int16 count and that many int16 object indices. The indices
// are not checked against any scene (the user of the list must). A missing
// file, a negative count, a count past the end of the file or more than 1000
// records end the program with a message. Returns 1, or 0 when an index block
// could not be allocated.
int load_visibility_list(VisibilityList* list, const char* path);
