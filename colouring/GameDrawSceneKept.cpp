// GameDrawScene: the painting kept when the scene is ended before the child is done, and put
// back when the same picture opens again the same day.
#include "colouring/GameDrawScene.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "framework/StringUtil.h"
#include "scenes/LocalDay.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kTag = "GameDrawScene";
constexpr const char* kKeptPaintingPrefix = "kept_painting_";

// The picture number and the day of a kept painting's file name; false for any other name.
bool readKeptPaintingName(const std::string& name, int& picture, std::string& day) {
    const std::string prefix = kKeptPaintingPrefix;
    const std::string suffix = ".png";
    if (name.size() <= prefix.size() + suffix.size() || !strutil::startsWith(name, prefix) ||
        !strutil::endsWith(name, suffix))
        return false;
    const std::string middle =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const size_t separator = middle.find('_');
    if (separator == std::string::npos || separator == 0 || separator > 2)
        return false;
    day = middle.substr(separator + 1);
    if (!scenes::isLocalDay(day))
        return false;
    picture = 0;
    for (size_t i = 0; i < separator; ++i) {
        if (middle[i] < '0' || middle[i] > '9')
            return false;
        picture = picture * 10 + (middle[i] - '0');
    }
    return picture >= 1 && picture <= GameDrawScene::kPictureCount;
}

} // namespace

std::string GameDrawScene::keptPaintingPath(int picture, const std::string& day) {
    return engine::FileUtils::getInstance().getWritablePath() +
           strutil::format("%s%d_%s.png", kKeptPaintingPrefix, picture, day.c_str());
}

void GameDrawScene::keepPaintingForLater() {
    if (!canvasTexture)
        return;
    std::unique_ptr<engine::Image> painting = readPainting();
    if (!painting) {
        engine::logWrite(engine::LogPriority::Debug, kTag,
                         "cannot read the painting back: it is not kept");
        return;
    }
    const std::string path = keptPaintingPath(pictureId, scenes::localDayToday());
    // The scene may go before the worker is done: the worker then finishes on its own.
    if (keptPaintingWriter.start(std::move(*painting), path))
        engine::logWrite(engine::LogPriority::Debug, kTag, "keeping the painting in " + path);
}

void GameDrawScene::restoreKeptPainting() {
    namespace fs = std::filesystem;
    const std::string today = scenes::localDayToday();
    std::string kept;
    std::error_code error;
    const fs::path folder = engine::FileUtils::getInstance().getWritablePath();
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        int picture = 0;
        std::string day;
        if (!readKeptPaintingName(entry->path().filename().string(), picture, day))
            continue;
        if (day != today) {
            std::error_code ignored;
            fs::remove(entry->path(), ignored); // another day's: stale
        } else if (picture == pictureId) {
            kept = entry->path().string();
        }
    }
    if (kept.empty())
        return;
    auto texture = engine::makeRef<engine::Texture2D>();
    if (texture->initWithImageFile(kept) && drawOntoCanvas(texture.get())) {
        engine::logWrite(engine::LogPriority::Debug, kTag, "the kept painting is back: " + kept);
    } else {
        engine::logWrite(engine::LogPriority::Debug, kTag, "cannot read the kept painting " + kept);
    }
    // Back on the canvas (or unreadable): the canvas is where it lives now.
    engine::FileUtils::getInstance().removeFile(kept);
}
