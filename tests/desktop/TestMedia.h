// Test media made at test time with the ffmpeg program and libzip: short videos, sounds and
// content packages, in a folder of this process's own (ctest runs cases in parallel).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop_test {

// The folder for this process's media, made on first use and removed when the process
// exits; ends with "/".
const std::string& mediaDirectory();

// Runs ffmpeg with `arguments` (quiet, overwriting) writing `fileName` in the media folder;
// the file's full path, or "" when ffmpeg failed. A file made before is reused.
std::string makeWithFfmpeg(const std::string& fileName, const std::string& arguments);

// 2 s of lavfi testsrc2 with a 440 Hz tone, 160 x 90 at 30 frames a second, H.264 and AAC.
std::string testClip();
// 2 s, 160 x 90: the left half red, the right half blue, turning green at 1 s; no sound.
std::string colourClip();
// A JPEG still of the test clip.
std::string stillPicture();

struct ZipMember {
    std::string name;
    std::string sourcePath;
    bool compressed = true;
};
// A zip of those files in the media folder; its path, or "" on failure.
std::string makeZip(const std::string& fileName, const std::vector<ZipMember>& members);

std::vector<uint8_t> readFile(const std::string& path);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace desktop_test
