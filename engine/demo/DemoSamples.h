// The demo gallery: small self-registering scenes that show what the engine draws. Each sample
// builds one scene; engine-demo renders a sample headless into a PNG. A bug's reproduction can
// stay here as a sample of its own.
#pragma once

#include "engine/scene/Scene.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::demo {

struct DemoSample {
    std::string name;
    std::string description;
    std::function<Scene*()> build;
};

// Every registered sample, in registration order.
std::vector<DemoSample>& demoSamples();
const DemoSample* findDemoSample(const std::string& name);

// Registers a sample at static-initialisation time.
struct DemoSampleRegistration {
    DemoSampleRegistration(std::string name, std::string description,
                           std::function<Scene*()> build);
};

} // namespace engine::demo
