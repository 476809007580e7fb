/*
 * The first two start() forms wrap their arguments in closures and forward to the third, which
 * gives the worker one job: make the picture, choose its path, then save. The path comes second,
 * so a maker that yields nothing leaves no reserved name behind.
 */
#include "framework/LumoImageWriter.h"

#include "framework/LumoPhotoFolder.h"

#include <memory>

bool LumoImageWriter::start(engine::Image image, const std::string& path, int jpegQuality) {
    return start(
        std::move(image), [path] { return path; }, jpegQuality);
}

bool LumoImageWriter::start(engine::Image image, PathChooser choosePath, int jpegQuality) {
    // Shared, so that the maker stays copyable without copying the pixels.
    auto picture = std::make_shared<engine::Image>(std::move(image));
    // Moves the pixels out of the shared holder, so this maker can deliver the picture only once.
    return start([picture]() -> std::optional<engine::Image> { return std::move(*picture); },
                 std::move(choosePath), jpegQuality);
}

bool LumoImageWriter::start(ImageMaker makeImage, PathChooser choosePath, int jpegQuality) {
    // The job owns its closures and captures no writer, so it can outlive this object.
    return m_worker.start([makeImage = std::move(makeImage), choosePath = std::move(choosePath),
                           jpegQuality]() -> Outcome {
        std::optional<engine::Image> image = makeImage ? makeImage() : std::nullopt;
        Outcome outcome;
        if (!image)
            return outcome;
        outcome.path = choosePath ? choosePath() : std::string();
        outcome.written = !outcome.path.empty() && image->saveToFile(outcome.path, jpegQuality);
        if (!outcome.written && !outcome.path.empty()) // a name reserved for it is given back;
            LumoPhotoFolder::releaseUnusedFile(outcome.path); // an older file stays
        return outcome;
    });
}
