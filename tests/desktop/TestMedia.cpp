/*
 * Builds media files on demand in one per-process folder by running ffmpeg through the shell and
 * packing results with libzip. Everything goes through the folder's path, so the first request
 * creates it. Failures come back as an empty path, which callers have to check before using the
 * file.
 */
#include "tests/desktop/TestMedia.h"

#include "engine/testing/GLTestHarness.h"

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace desktop_test {

namespace {

// Every test process makes its own media and leaves no folder behind.
struct MediaFolder {
    MediaFolder()
        : path(engine::testkit::testOutputDirectory() + "desktop-media-" +
               std::to_string(getpid()) + "/") {
        // Process ids get reused, so a folder left by a crashed run could hold old clips that
        // would pass for finished ones.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~MediaFolder() {
        // The error_code overload keeps a failed removal from throwing out of a destructor during
        // process exit.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    const std::string path;
};

} // namespace

const std::string& mediaDirectory() {
    static const MediaFolder s_folder;
    return s_folder.path;
}

std::string makeWithFfmpeg(const std::string& fileName, const std::string& arguments) {
    const std::string path = mediaDirectory() + fileName;
    // The file name alone decides reuse: a second call with the same name but other arguments gets
    // the first file, so each recipe needs its own name.
    if (std::filesystem::exists(path))
        return path;
    const std::string command = std::string(PLAYROOM_FFMPEG) +
                                " -nostdin -hide_banner -loglevel error -y " + arguments + " '" +
                                path + "'";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(path))
        return "";
    return path;
}

std::string testClip() {
    return makeWithFfmpeg("clip.mp4", "-f lavfi -i testsrc2=size=160x90:rate=30:duration=2 "
                                      "-f lavfi -i sine=frequency=440:duration=2 "
                                      "-c:v libx264 -pix_fmt yuv420p -g 15 -c:a aac -shortest");
}

// The green box is drawn over the blue one once t reaches 1. A key frame comes at least every 10
// frames, so a seek to 1.5 s (frame 45) decodes only a few frames.
std::string colourClip() {
    return makeWithFfmpeg("colours.mp4",
                          "-f lavfi -i color=c=0xff0000:size=160x90:rate=30:duration=2 "
                          "-vf \"drawbox=x=80:y=0:w=80:h=90:color=0x0000ff:t=fill,"
                          "drawbox=x=80:y=0:w=80:h=90:color=0x00ff00:t=fill:enable='gte(t,1)'\" "
                          "-c:v libx264 -pix_fmt yuv420p -g 10 -qp 0");
}

std::string stillPicture() {
    const std::string clip = testClip();
    if (clip.empty())
        return "";
    return makeWithFfmpeg("s.jpg", "-i '" + clip + "' -frames:v 1");
}

std::string makeZip(const std::string& fileName, const std::vector<ZipMember>& members) {
    const std::string path = mediaDirectory() + fileName;
    std::filesystem::remove(path);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return "";
    for (const ZipMember& member : members) {
        zip_source_t* source = zip_source_file(archive, member.sourcePath.c_str(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(archive, member.name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // The archive owns a source only after a successful add; until then it must be freed
            // here.
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            return "";
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 member.compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
    }
    // libzip reads the member files and writes the archive only in zip_close, so the sources must
    // still exist at this point.
    return zip_close(archive) == 0 ? path : "";
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace desktop_test
