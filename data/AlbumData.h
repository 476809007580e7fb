// AlbumData: one album item, a song-video package of the catalogue. Owned by DataManager and
// replaced by every parse of a new document: keep ids, not pointers, across a patch.
#pragma once

#include "data/WebData.h"

#include <memory>

struct AlbumData {
    int albumItemId = 0;
    std::unique_ptr<WebData> webData; // null: the item has no package and is never fetched
    bool downloaded = false;          // present and complete on the device (download queue)
    float progress = 1.0f;            // fraction downloaded, 0.0 to 1.0
};
