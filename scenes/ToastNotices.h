// ToastNotices: the content data's notices (DataNotices) shown the app's way: toasts through
// LocalUtil::showToast (the host draws them), texts from the shared string table. AppShell
// installs one process-wide instance at launch (toastNotices()). Render thread only.
#pragma once

#include "data/DataNotices.h"

class ToastNotices : public DataNotices {
public:
    void showToast(const std::string& text, float seconds) override;
};

// The process-wide instance; never destroyed.
ToastNotices* toastNotices();
