// ReviewRequest: the album's occasional request for a store review.
//
//  - showReviewDlg, each time the album's enter transition has finished: when "reviewed" is
//    false and "play_movie_count" (default 1) is a multiple of 6, the count goes back to 1 and
//    a message box (dialog id kDialogId) asks "title_confirm" / "review_dlg_msg" with the
//    buttons "review_dlg_rate" and "review_dlg_later" (localised texts).
//  - onMsgBoxResult: button 0 of kDialogId shows the parental lock (key kLockKey) unless
//    "lock_review" is "false" (any case), else goes to the review at once.
//  - onKidsLockResult for kLockKey: the review on success; "review<suffix>" in every case.
//  - jumpToReview: the app's own store page (market "publishstore", store id "marketid" of
//    the environment), the event "review_go", and "reviewed" set for good.
//
// The video player adds 1 to "play_movie_count" at every return to the album. Render thread.
#pragma once

#include <string>

namespace engine {
class Node;
}
class PopupKidsLock;
class PopupKidsLockResultListener;
class ZelGameMsgBoxHandler;

namespace ReviewRequest {

constexpr int kDialogId = 4357;
constexpr int kEveryReturns = 6;
constexpr const char* kLockKey = "review";
constexpr const char* kPlayCountKey = "play_movie_count";
constexpr const char* kReviewedKey = "reviewed";

// Whether the request was shown; its answer goes to `handler`.
bool showReviewDlg(ZelGameMsgBoxHandler* handler);
// The album's message-box answer: true when the dialog was the review request. The lock, when
// one is shown, goes over `scene` and answers `listener`.
bool onMsgBoxResult(int dialogId, int button, engine::Node* scene,
                    PopupKidsLockResultListener* listener);
// The album's lock answer: true when the key was kLockKey.
bool onKidsLockResult(const std::string& key, bool success, bool cancelled);
void jumpToReview();

} // namespace ReviewRequest
