/*
 * Hands toasts to LocalUtil; the shared instance is built on first use.
 */
#include "scenes/ToastNotices.h"

#include "scenes/LocalUtil.h"

void ToastNotices::showToast(const std::string& text, float seconds) {
    LocalUtil::showToast(text, seconds);
}

ToastNotices* toastNotices() {
    static ToastNotices notices;
    return &notices;
}
