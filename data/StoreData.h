// StoreData: one album group, the album items shown together on one panel of the album screen.
// Owned by DataManager; replaced by every parse.
#pragma once

#include <set>

struct StoreData {
    int storeItemId = 0;
    std::set<int> includeAlbumItemIds; // ascending, without duplicates
};
