// scripts/bench camera: the capture's stall (CaptureBench.cpp), then the live preview against a
// video (PreviewBench.cpp), each on a headless surface of its own.
int runCaptureBenchmark();
int runPreviewBenchmark();

int main() {
    const int capture = runCaptureBenchmark();
    const int preview = runPreviewBenchmark();
    return capture != 0 ? capture : preview;
}
