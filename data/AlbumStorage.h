// AlbumStorage: what one album's songs take on the device, as the parents' corner shows it.
// Plain record (DataManager::getAlbumStorage).
#pragma once

#include <cstdint>

struct AlbumStorage {
    int songsOnDevice = 0;      // the album's songs whose verified package is on the device
    int songsInAlbum = 0;       // the album's songs that have a package to fetch
    uint64_t bytesOnDevice = 0; // complete package files of the album's songs, each file once
};
