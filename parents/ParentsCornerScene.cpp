// ParentsCornerScene: the card's texts and switches, the controls and the way home.
#include "parents/ParentsCornerScene.h"

#include "data/DataManager.h"
#include "data/ParentsSettings.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Director.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"
#include "framework/StringUtil.h"
#include "parents/ScreenTimeKeeper.h"
#include "scenes/DownloadQuestions.h"
#include "scenes/LocalUtil.h"
#include "scenes/MainScene.h"
#include "scenes/detail/SceneText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using engine::Node;

namespace {

constexpr const char* kTag = "ParentsCornerScene";
constexpr const char* kRefreshKey = "parents_refresh";
constexpr float kHomeFade = 0.3f;

// The text getters return references, so a missing label needs an empty string that outlives the
// call.
const std::string kEmpty;

// Yields -1 for a null sender or one that is not a Node. 0 would not do as the failure value,
// because it is the tag of the "no limit" choice.
int tagOf(engine::Ref* sender) {
    const auto* node = dynamic_cast<Node*>(sender);
    return node ? node->getTag() : -1;
}

// Guards the tags that controls carry and also decodes dialog ids in onZelGameMsgBoxResult, so it
// has to refuse 0 and negative numbers as well as albums past the last.
bool isAlbum(int album) {
    return album >= 1 && album <= DataManager::kAlbumCount;
}

// The localised text of `key` with each "{name}" replaced by its value.
std::string filled(const char* key,
                   std::initializer_list<std::pair<const char*, std::string>> values) {
    // Values are put in one after another, so a value that itself contained a later "{name}" would
    // be replaced too. The callers here pass numbers, where this cannot happen.
    std::string text = scenes_detail::localized(key);
    for (const auto& [name, value] : values)
        text = strutil::replaceAll(text, std::string("{") + name + "}", value);
    return text;
}

std::string megabytes(uint64_t bytes) {
    char text[32];
    // Counts 1024 * 1024 bytes to the megabyte with one decimal: 5242880 bytes gives "5.0". Even
    // the largest uint64_t needs 16 characters, well within the buffer.
    std::snprintf(text, sizeof(text), "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// Builds the string tag of a per-album label: "parents_album_state_" and 2 give
// "parents_album_state_2".
std::string albumTag(const char* prefix, int album) {
    return prefix + std::to_string(album);
}

} // namespace

ParentsCornerScene* ParentsCornerScene::create() {
    auto* scene = new ParentsCornerScene();
    return engine::finishCreate(scene, scene->init());
}

bool ParentsCornerScene::init() {
    if (!LumoScene::init())
        return false;
    // The backdrop is decoration, so its absence is logged and the corner still opens; a missing
    // card below makes init fail.
    if (!setMainLayoutFile(kBackdropFile, 2))
        engine::logPrint(engine::LogPriority::Debug, kTag, "no %s", kBackdropFile);
    // The card is shown whole on every screen shape: scaled to fit and centred.
    Node* card = loadLayoutFile(kLayoutFile);
    if (!card) {
        engine::logPrint(engine::LogPriority::Error, kTag, "%s cannot be read", kLayoutFile);
        return false;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Size design = card->getContentSize();
    // With the anchor in the middle and honoured for positioning, the position set below is the
    // card's centre, and scaling leaves it centred.
    card->ignoreAnchorPointForPosition(false);
    card->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The smaller ratio keeps both sides inside the window. For a 1024 x 768 card in a 1920 x 1080
    // window the ratios are 1.875 and 1.40625, so the card becomes 1440 x 1080 with free space
    // left and right.
    card->setScale(std::min(window.width / design.width, window.height / design.height));
    card->setPosition(engine::Vec2(window.width / 2, window.height / 2));
    addChild(card);
    // Has to be set before the first setLabel or refresh, since they search for their nodes from
    // m_layout.
    m_layout = card;
    for (const char* key : kFixedTexts)
        setLabel(key, scenes_detail::localized(key));
    engine::RefVector<Node> captions;
    // All limit captions share one string tag; what tells them apart is the integer tag of the
    // parent node, which holds the minutes. A parent tag of 0, or no parent, gives the "off" text.
    LumoUtil::findAllChildsByTag(m_layout.get(), "parents_limit_caption", captions);
    for (Node* caption : captions) {
        const int minutes = caption->getParent() ? caption->getParent()->getTag() : 0;
        if (auto* label = dynamic_cast<engine::Label*>(caption))
            label->setString(minutes == 0 ? scenes_detail::localized("parents_limit_off")
                                          : filled("parents_limit_minutes",
                                                   {{"minutes", std::to_string(minutes)}}));
    }
    // Fills in the changing texts and pictures at once, so the card does not wait for the first
    // timer tick after onEnter.
    refresh();
    return true;
}

// --- what the card shows ---------------------------------------------------------------------

engine::Label* ParentsCornerScene::labelTagged(const std::string& tag) const {
    // The cast makes a node of another type count as missing, so callers have a single null case
    // to handle.
    return dynamic_cast<engine::Label*>(LumoUtil::findFirstChildByTag(m_layout.get(), tag, false));
}

// Writes to every label with the tag, since one caption may occur several times on the card. A tag
// without a label is logged and otherwise harmless.
void ParentsCornerScene::setLabel(const std::string& tag, const std::string& text) {
    engine::RefVector<Node> tagged;
    LumoUtil::findAllChildsByTag(m_layout.get(), tag, tagged);
    bool found = false;
    for (Node* node : tagged)
        if (auto* label = dynamic_cast<engine::Label*>(node)) {
            label->setString(text);
            found = true;
        }
    if (!found)
        engine::logPrint(engine::LogPriority::Debug, kTag, "%s has no label %s", kLayoutFile,
                         tag.c_str());
}

// Shows or hides just the "on" picture; a layout without it is tolerated silently.
void ParentsCornerScene::showSwitch(const char* onPictureTag, bool on) {
    if (Node* picture = LumoUtil::findFirstChildByTag(m_layout.get(), onPictureTag, false))
        picture->setVisible(on);
}

// Keeps no copy of the values: each run reads the keeper, the data manager and the settings anew,
// so changes made elsewhere show up at the next tick.
void ParentsCornerScene::refresh() {
    refreshScreenTime();
    for (int album = 1; album <= DataManager::kAlbumCount; ++album)
        refreshAlbum(album);
    showSwitch("parents_wifi_toggle_on", ParentsSettings::isWifiOnly());
    showSwitch("parents_usage_toggle_on", ParentsSettings::isUsageSharingOn());
}

void ParentsCornerScene::refreshScreenTime() {
    const ScreenTimeKeeper* keeper = ScreenTimeKeeper::sharedInstance();
    const int limit = keeper->getLimitMinutes();
    engine::RefVector<Node> marks;
    LumoUtil::findAllChildsByTag(m_layout.get(), "parents_limit_chosen", marks);
    // Each mark carries its limit in minutes as integer tag, so a limit of 30 shows the mark
    // tagged 30 and hides the others.
    for (Node* mark : marks)
        mark->setVisible(mark->getTag() == limit);
    // The cast drops the started minute: 119 seconds used reads as 1 minute.
    const int minutes = static_cast<int>(keeper->getUsedSecondsToday() / 60.0);
    setLabel("parents_used_today",
             filled("parents_used_today", {{"minutes", std::to_string(minutes)}}));
}

bool ParentsCornerScene::isDownloading(int album) {
    const DataManager* data = DataManager::shareInstance();
    // Without a running download the answer is no, even if songs are still waiting in the queue.
    if (!data->isDownloadingNow())
        return false;
    // The albumId of a download entry is matched against the album's item ids, not against the
    // album number passed in.
    const std::vector<int> items = data->getAlbumItemIds(album);
    const auto inAlbum = [&items](int item) {
        return std::find(items.begin(), items.end(), item) != items.end();
    };
    if (inAlbum(data->getCurrentDownload().albumId))
        return true;
    for (const DataManager::CurrentDownloadInfo& waiting : data->getDownloadQueue())
        if (inAlbum(waiting.albumId))
            return true;
    return false;
}

void ParentsCornerScene::refreshAlbum(int album) {
    DataManager* data = DataManager::shareInstance();
    const AlbumStorage storage = data->getAlbumStorage(album);
    setLabel(albumTag("parents_album_", album),
             filled("parents_album", {{"album", std::to_string(album)},
                                      {"songs", std::to_string(storage.songsOnDevice)},
                                      {"total", std::to_string(storage.songsInAlbum)},
                                      {"size", megabytes(storage.bytesOnDevice)}}));
    // The test for more than 0 songs keeps an empty album, where 0 >= 0 holds, from counting as
    // complete.
    const bool complete = storage.songsInAlbum > 0 && storage.songsOnDevice >= storage.songsInAlbum;
    // The first match wins, and the queue is searched only for an album that has songs but lacks
    // some. With 12 of 12 songs the state is complete; with 5 of 12 it is downloading or, if
    // nothing is being fetched for it, no text.
    const char* state = storage.songsInAlbum == 0 ? "parents_album_empty"
                        : complete                ? "parents_album_complete"
                        : isDownloading(album)    ? "parents_album_downloading"
                                                  : nullptr;
    // An empty text is written too, so that an earlier state such as "complete" disappears once
    // the songs are deleted.
    setLabel(albumTag("parents_album_state_", album),
             state ? scenes_detail::localized(state) : std::string());
}

// Reads the pictures rather than the keeper, so it reports what the card displays even if the
// stored limit has changed since the last refresh.
int ParentsCornerScene::getShownLimit() const {
    engine::RefVector<Node> marks;
    LumoUtil::findAllChildsByTag(m_layout.get(), "parents_limit_chosen", marks);
    for (Node* mark : marks)
        if (mark->isVisible())
            return mark->getTag();
    return -1;
}

const std::string& ParentsCornerScene::getUsedTodayText() const {
    const engine::Label* label = labelTagged("parents_used_today");
    return label ? label->getString() : kEmpty;
}

const std::string& ParentsCornerScene::getAlbumText(int album) const {
    const engine::Label* label = labelTagged(albumTag("parents_album_", album));
    return label ? label->getString() : kEmpty;
}

const std::string& ParentsCornerScene::getAlbumStateText(int album) const {
    const engine::Label* label = labelTagged(albumTag("parents_album_state_", album));
    return label ? label->getString() : kEmpty;
}

// A missing picture reads as off, the same as a hidden one.
bool ParentsCornerScene::isWifiOnlyShown() const {
    const Node* picture =
        LumoUtil::findFirstChildByTag(m_layout.get(), "parents_wifi_toggle_on", false);
    return picture && picture->isVisible();
}

bool ParentsCornerScene::isUsageSharingShown() const {
    const Node* picture =
        LumoUtil::findFirstChildByTag(m_layout.get(), "parents_usage_toggle_on", false);
    return picture && picture->isVisible();
}

// --- the controls ----------------------------------------------------------------------------

void ParentsCornerScene::onClickLimitChoice(engine::Ref* sender) {
    const int minutes = tagOf(sender);
    // The tag comes from the layout, so it is checked before the sound plays or anything is
    // stored.
    if (!ParentsSettings::isLimitChoice(minutes)) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "no limit of %d minutes", minutes);
        return;
    }
    LumoSoundManager::playEffect(kButtonSound);
    // The limit is stored first and the marks are then drawn from the keeper, so the card shows
    // the value the keeper really holds.
    ScreenTimeKeeper::sharedInstance()->setLimitMinutes(minutes);
    refreshScreenTime();
}

void ParentsCornerScene::onClickDownloadAll(engine::Ref* sender) {
    const int album = tagOf(sender);
    if (!isAlbum(album))
        return;
    LumoSoundManager::playEffect(kButtonSound);
    // The album's own rule for a download press: ask on mobile data, say so without network.
    switch (scenes::downloadPressOnNetwork()) {
    case scenes::DownloadPress::Start:
        downloadAll(album);
        break;
    case scenes::DownloadPress::AskMobileData:
        // Nothing is queued yet: the album travels in the dialog id, 4382 for album 2, and
        // onZelGameMsgBoxResult starts the download after a "yes".
        scenes::askBeforeMobileDownload(this, kDownloadDialog + album);
        break;
    case scenes::DownloadPress::NoNetwork:
        scenes::showNoNetworkNotice(this);
        break;
    }
}

// Shared by the direct press and the answered mobile-data question. Refreshing the album here
// updates its state line without waiting for the timer.
void ParentsCornerScene::downloadAll(int album) {
    DataManager::shareInstance()->downloadAllOfAlbum(album);
    refreshAlbum(album);
}

void ParentsCornerScene::onClickDeleteSongs(engine::Ref* sender) {
    const int album = tagOf(sender);
    if (!isAlbum(album))
        return;
    LumoSoundManager::playEffect(kButtonSound);
    const std::string title = scenes_detail::localized("title_confirm");
    const std::string message =
        filled("parents_delete_confirm", {{"album", std::to_string(album)}});
    const std::string yes = scenes_detail::localized("yes");
    const std::string no = scenes_detail::localized("no");
    // This merely asks; the songs are removed in onZelGameMsgBoxResult. The id carries the album,
    // 4373 for album 3.
    ZelGameMsgBox::show(this, kDeleteDialog + album, title.c_str(), message.c_str(), yes.c_str(),
                        no.c_str(), nullptr);
}

void ParentsCornerScene::onZelGameMsgBoxResult(int dialogId, int button) {
    if (button != 0)
        return; // "no", or the notice's OK
    // Subtracting each base recovers the album: 4382 - 4380 = 2 is a download, while 4372 - 4380 =
    // -8 is no album and falls through to the delete test. The two id ranges stay apart as long as
    // there are at most 10 albums, because the bases differ by 10.
    if (isAlbum(dialogId - kDownloadDialog)) {
        downloadAll(dialogId - kDownloadDialog);
    } else if (const int album = dialogId - kDeleteDialog; isAlbum(album)) {
        DataManager::shareInstance()->deleteAlbumSongs(album);
        refreshAlbum(album);
    }
}

void ParentsCornerScene::onClickWifiOnly(engine::Ref*) {
    LumoSoundManager::playEffect(kButtonSound);
    ParentsSettings::setWifiOnly(!ParentsSettings::isWifiOnly());
    // Reads the setting back instead of reusing the negated value, so the picture follows what was
    // stored.
    showSwitch("parents_wifi_toggle_on", ParentsSettings::isWifiOnly());
}

void ParentsCornerScene::onClickShareUsage(engine::Ref*) {
    LumoSoundManager::playEffect(kButtonSound);
    ParentsSettings::setUsageSharingOn(!ParentsSettings::isUsageSharingOn());
    showSwitch("parents_usage_toggle_on", ParentsSettings::isUsageSharingOn());
}

// --- leaving ---------------------------------------------------------------------------------

void ParentsCornerScene::onClickCloseBtn(engine::Ref* sender) {
    // A null sender lets code close the corner without the button sound.
    if (sender)
        LumoSoundManager::playEffect(kButtonSound);
    goHome();
}

void ParentsCornerScene::onBackClicked() {
    goHome();
}

void ParentsCornerScene::goHome() {
    // Further presses during the fade are ignored; otherwise each would start another change of
    // scene.
    if (m_leaving)
        return;
    if (MainScene* home = MainScene::create()) {
        // Set only once home exists, so if it cannot be created the corner stays usable and a
        // later press tries again.
        m_leaving = true;
        LocalUtil::replaceSceneByDefaultTransition(kHomeFade, home);
    }
}

engine::MenuHandler ParentsCornerScene::resolveMenuSelector(Node*, Node*, const std::string& name) {
    using Handler = void (ParentsCornerScene::*)(engine::Ref*);
    // The names must match the selectors written in the layout. A new control needs an entry here,
    // or its name resolves to an empty handler.
    static const std::pair<const char*, Handler> kSelectors[] = {
        {"onClickCloseBtn", &ParentsCornerScene::onClickCloseBtn},
        {"onClickLimitChoice", &ParentsCornerScene::onClickLimitChoice},
        {"onClickDownloadAll", &ParentsCornerScene::onClickDownloadAll},
        {"onClickDeleteSongs", &ParentsCornerScene::onClickDeleteSongs},
        {"onClickWifiOnly", &ParentsCornerScene::onClickWifiOnly},
        {"onClickShareUsage", &ParentsCornerScene::onClickShareUsage},
    };
    // The handler is copied into the lambda by an init capture, as a structured binding cannot be
    // captured by name in C++17. The lambda also holds a plain this, so it must not be called
    // after the scene is gone.
    for (const auto& [selector, handler] : kSelectors)
        if (name == selector)
            return [this, handler = handler](engine::Ref* sender) { (this->*handler)(sender); };
    return engine::MenuHandler();
}

// --- stage -----------------------------------------------------------------------------------

void ParentsCornerScene::onEnter() {
    LumoScene::onEnter();
    LumoSoundManager::preloadEffect(kButtonSound);
    // The key is what onExit uses to stop this timer, so both must name the same one.
    schedule([this](float) { refresh(); }, kRefreshKey, kRefreshInterval);
}

void ParentsCornerScene::onExit() {
    unschedule(kRefreshKey);
    // The message box may still hold this scene as its handler. Without this call, an answer given
    // after leaving could reach a destroyed scene.
    ZelGameMsgBox::sharedInstance()->forgetHandler(this);
    LumoScene::onExit();
}
