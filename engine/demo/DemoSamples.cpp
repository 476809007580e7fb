/*
 * Holds the sample list that registration objects in other source files fill before main, and
 * finds a sample by its exact name.
 */
#include "engine/demo/DemoSamples.h"

namespace engine::demo {

std::vector<DemoSample>& demoSamples() {
    // Created on the first call, so registrations work in whatever order the source files are
    // initialised.
    static std::vector<DemoSample> samples;
    return samples;
}

// The first match wins. The pointer refers into the vector, so a later registration can invalidate
// it.
const DemoSample* findDemoSample(const std::string& name) {
    for (const DemoSample& sample : demoSamples())
        if (sample.name == name)
            return &sample;
    return nullptr;
}

DemoSampleRegistration::DemoSampleRegistration(std::string name, std::string description,
                                               std::function<Scene*()> build) {
    demoSamples().push_back({std::move(name), std::move(description), std::move(build)});
}

} // namespace engine::demo
