// The show set up once over the generated data, shared by every benchmark of
// the program (a set-up takes about a second).
#pragma once

struct Show;

// Null when the data set could not be loaded.
Show* bench_show();
