// scripts/bench colouring: the painting figures (ColouringBench.cpp), then the save's
// (SaveBench.cpp), each on a headless surface of its own.
int runStrokeBenchmarks();
int runSaveBenchmark();

int main() {
    const int stroke = runStrokeBenchmarks();
    const int save = runSaveBenchmark();
    return stroke != 0 ? stroke : save;
}
