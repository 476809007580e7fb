// A video device as the camera, where this machine has none: opening what is not a readable
// Video4Linux2 device fails with its reason and leaves nothing running.
#include "desktop/native/V4l2Camera.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

TEST(V4l2CameraTest, WhatIsNotAVideoDeviceIsRefusedWithItsReason) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "not-a-camera";
    std::ofstream(file) << "plain bytes";
    const std::string cases[] = {"/dev/video-not-there", "/dev/null", file.string(), ""};
    for (const std::string& device : cases) {
        std::string why;
        EXPECT_EQ(desktop::V4l2Camera::open(device, why), nullptr) << device;
        EXPECT_FALSE(why.empty()) << device;
    }
    std::filesystem::remove(file);
}

} // namespace
