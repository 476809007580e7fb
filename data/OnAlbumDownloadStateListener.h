// OnAlbumDownloadStateListener: the one receiver of the download queue's state reports (the
// album screen while it shows). Not owned by DataManager; clear it before it goes away.
// Called on the render thread.
#pragma once

#include "host/ZelGameContentProxy.h"

#include <cstdint>

class OnAlbumDownloadStateListener {
public:
    virtual ~OnAlbumDownloadStateListener() = default;
    // For state 1 (in progress) a bytes of b have arrived; other states pass a and b unchanged.
    virtual void onAlbumDownloadState(int albumId, uint64_t a, uint64_t b,
                                      ZelGameContentProxyHandler::DownloadState state) = 0;
};
