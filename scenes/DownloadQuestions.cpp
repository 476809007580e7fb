/*
 * Turns the host's current network state and the parents' Wi-Fi setting into one of three answers
 * for a download press, and shows the two host dialogs that go with the answers that start nothing
 * at once. No state is kept here: the caller acts on the answer, and a dialog's result goes to the
 * handler it passed in.
 */
#include "scenes/DownloadQuestions.h"

#include "data/ParentsSettings.h"
#include "host/ZelGameMsgBox.h"
#include "host/ZelGameUtils.h"
#include "scenes/detail/SceneText.h"

#include <string>

namespace scenes {

DownloadPress downloadPressOnNetwork() {
    switch (ZelGameUtils::getNetworkState()) {
    case ZelGameUtils::NetworkNone:
        return DownloadPress::NoNetwork;
    case ZelGameUtils::NetworkMobile:
        // The parents' "only on Wi-Fi": mobile data is no network to download on.
        return ParentsSettings::isWifiOnly() ? DownloadPress::NoNetwork
                                             : DownloadPress::AskMobileData;
    default: // Wi-Fi, or a state the host does not name: the download tries
        return DownloadPress::Start;
    }
}

void askBeforeMobileDownload(ZelGameMsgBoxHandler* handler, int dialogId) {
    // Each text stays in a named local, so the pointers from c_str() remain valid until show()
    // returns.
    const std::string title = scenes_detail::localized("alert_title_info");
    const std::string message = scenes_detail::localized("threeg_download_alert");
    const std::string yes = scenes_detail::localized("yes");
    const std::string no = scenes_detail::localized("no");
    ZelGameMsgBox::show(handler, dialogId, title.c_str(), message.c_str(), yes.c_str(), no.c_str(),
                        nullptr);
}

void showNoNetworkNotice(ZelGameMsgBoxHandler* handler) {
    const std::string title = scenes_detail::localized("alert_title_info");
    const std::string message = scenes_detail::localized("network_not_connected");
    const std::string ok = scenes_detail::localized("btn_ok");
    // One button text instead of two; the nullptr closes the list of buttons.
    ZelGameMsgBox::show(handler, 0, title.c_str(), message.c_str(), ok.c_str(), nullptr);
}

} // namespace scenes
