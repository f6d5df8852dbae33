// The benchmark program's entry: the generated data set is found from the
// program's own place, as the show finds it, wherever it is started from.
#include <benchmark/benchmark.h>

#include "engine/data_path.h"
#include "shell/data_dir.h"

int main(int argc, char** argv)
{
    set_data_dir(default_data_dir());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
