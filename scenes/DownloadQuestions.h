// What a press on a download button may do on the device's network, and the host dialogs that
// say so, shared by the album's download buttons and the grown-ups' corner's "download all":
// without a network, or on mobile data while the parents keep downloads to Wi-Fi, the
// no-network notice says why nothing starts; on other mobile data it asks first
// ("threeg_download_alert", yes / no); on Wi-Fi (or a state the host does not name) the
// download starts at once. Render thread only.
#pragma once

class ZelGameMsgBoxHandler;

namespace scenes {

enum class DownloadPress { Start, AskMobileData, NoNetwork };

// The rule above for the network the host reports now.
DownloadPress downloadPressOnNetwork();

// The mobile-data question (alert_title_info, yes / no), answered to `handler` as `dialogId`.
void askBeforeMobileDownload(ZelGameMsgBoxHandler* handler, int dialogId);
// The no-network notice (network_not_connected, OK), answered to `handler` as dialog 0.
void showNoNetworkNotice(ZelGameMsgBoxHandler* handler);

} // namespace scenes
