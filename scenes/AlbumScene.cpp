// AlbumScene: layout of the list, the panels and their commands, downloads and playing.
#include "scenes/AlbumScene.h"

#include "data/DataManager.h"
#include "data/ParentsSettings.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/layout/TimelineManager.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "framework/LumoShellServices.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"
#include "framework/StringUtil.h"
#include "host/ZelGameProperty.h"
#include "host/ZelGameUtils.h"
#include "host/ZelGameWebLog.h"
#include "scenes/ActivityScenes.h"
#include "scenes/DownloadQuestions.h"
#include "scenes/LocalUtil.h"
#include "scenes/MainScene.h"
#include "scenes/ReviewRequest.h"
#include "scenes/detail/SceneText.h"
#include "widgets/LumoOnlyInScreenDrawNode.h"

#include <cstdio>

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

constexpr const char* kTag = "AlbumScene";
constexpr float kHomeFade = 0.3f;
constexpr float kCameraAlbumFade = 0.3f;

// Command names are matched without regard to case.
bool is(const LumoCommand* command, const char* name) {
    return strutil::equalsIgnoreCase(command->getName(), name);
}

// The integer argument `index` of a command, or false when it is missing or not a number.
bool intArgument(const LumoCommand* command, size_t index, int& value) {
    if (index >= command->getArgumentCount())
        return false;
    const std::string& text = command->getArgument(index);
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The first test catches text with no digits at all, the second catches trailing characters:
    // "12" passes, "12a" and "" do not. On failure `value` keeps what the caller put there.
    if (end == text.c_str() || *end != '\0')
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// The dynamic_cast yields nullptr for a node of another type as well, so a layout that uses the
// tag on a different kind of node is treated as one without it.
template <typename T>
T* findTagged(Node* root, const char* tag) {
    return dynamic_cast<T*>(LumoUtil::findFirstChildByTag(root, std::string(tag), false));
}

} // namespace

// Shared by all album scenes. The first onComeToForeground() passes it on and then clears it, so
// the later automatic starts of the run do not ask about mobile data.
bool AlbumScene::askMobileData = true;

namespace {
// While this is null, onclickPlayMovie() only logs the play list.
AlbumScene::MoviePlayerFactory g_moviePlayerFactory = nullptr;
}

void AlbumScene::setMoviePlayerFactory(MoviePlayerFactory factory) {
    g_moviePlayerFactory = factory;
}

AlbumScene::MoviePlayerFactory AlbumScene::getMoviePlayerFactory() {
    return g_moviePlayerFactory;
}

AlbumScene* AlbumScene::create() {
    auto* scene = new AlbumScene();
    return engine::finishCreate(scene, scene->init());
}

// onExit() removes the same two observers. Their callbacks capture `this`, so none may stay
// registered once the object is gone.
AlbumScene::~AlbumScene() {
    engine::NotificationCenter::getInstance().removeObserver(this, engine::kComeToForeground);
    engine::NotificationCenter::getInstance().removeObserver(this, engine::kComeToBackground);
}

// Builds the scene in a fixed order: the album number, its background, the menu column, then the
// group data and banner, and last the scrolling list, which needs both. Missing layouts are only
// logged; only the base class or the scroll view failing makes this return false.
bool AlbumScene::init() {
    if (!ScrollSceneBase::init())
        return false;
    m_promotion.initAppLaunchInfo(OtherAppPromotion::kAlbumRecord);

    // Albums are 1 to 3; any other stored number (none yet, or the camera's 0) opens album 1,
    // never an album without a background or groups.
    m_album = ZelGameProperty::getInt("main_menu_selected_id", -1);
    if (m_album < 1 || m_album > DataManager::kAlbumCount)
        m_album = 1;
    // Album 2 loads "main/common_bg2.ccbi".
    char background[64];
    std::snprintf(background, sizeof(background), "main/common_bg%u.ccbi",
                  static_cast<unsigned>(m_album));
    if (!setMainLayoutFile(background, 2))
        engine::logPrint(engine::LogPriority::Debug, kTag, "no background %s", background);

    m_windowSize = engine::Director::getInstance()->getWinSize();
    const float width = m_windowSize.width;
    const float height = m_windowSize.height;
    // The layouts are drawn for a width of 1024, so a screen 2048 wide gives a scale of 2. The
    // menu column and the list both use it.
    m_scale = width / 1024.0f;

    // The menu column, pinned to the top-left corner whatever the screen's aspect.
    if (Node* menu = loadLayoutFile("album/album_menu.ccbi")) {
        m_menuLayout = menu;
        LumoOnlyInScreenDrawNode* holder = LumoOnlyInScreenDrawNode::create();
        holder->ignoreAnchorPointForPosition(false);
        holder->setAnchorPoint(Vec2(0, 1));
        holder->setScale(m_scale);
        holder->setPosition(Vec2(0, height));
        holder->setContentSize(menu->getContentSize());
        holder->addChild(menu);
        addChild(holder);
        static const std::pair<const char*, const char*> kButtons[] = {
            {"home", "@home();"}, {"playall", "@playmovieall();"}, {"more", "@more();"}};
        for (const auto& [name, commandText] : kButtons) {
            Node* button = LumoUtil::findFirstChildByTag(menu, std::string(name), false);
            if (!button) {
                engine::logPrint(engine::LogPriority::Debug, kTag, "menu has no %s", name);
                continue;
            }
            // Kept by name for getMenuButton(). The command names in the table must match those
            // tested in onClickEvent(), or a press does nothing.
            m_menuButtons[name] = button;
            setClickCommand(button, commandText);
        }
    } else {
        engine::logWrite(engine::LogPriority::Debug, kTag, "no album/album_menu.ccbi");
    }

    // initAlbum() sets m_groups, m_groupPositions and the list's size, all of which the code below
    // reads; initBanner() leaves m_banner empty when its layout is missing.
    initAlbum();
    initBanner();

    // Everything inside the content layer is placed in unscaled units; the layer's own scale then
    // fits it to the screen.
    engine::Layer* content = engine::Layer::create();
    content->setAnchorPoint(Vec2(0, 0));
    content->setContentSize(
        Size(static_cast<float>(m_listWidth), static_cast<float>(m_listHeight)));
    content->setScale(m_scale);
    if (m_banner) {
        m_banner->setPosition(
            Vec2(m_listWidth / 2.0f, static_cast<float>(m_listHeight - kBannerTop)));
        content->addChild(m_banner.get());
    }
    for (size_t i = 0; i < m_groups.size(); ++i) {
        Node* group = makePanelGroup(static_cast<int>(i));
        group->ignoreAnchorPointForPosition(false);
        group->setAnchorPoint(Vec2(0, 1));
        // Group positions are measured down from the top of the list, while the layer's y axis
        // runs up from its bottom. Subtracting from m_listHeight converts them: a group 300 down
        // in a list 2000 high has its top edge at y = 1700.
        const Vec2& at = m_groupPositions[i];
        group->setPosition(Vec2(at.x, m_listHeight - at.y));
        content->addChild(group);
        m_panelGroups.pushBack(group);
    }

    // The view is given its width in screen units, so the list's width is scaled here, and the
    // view is then set against the right edge of the screen.
    const float viewWidth = m_listWidth * m_scale;
    LumoScrollView* view = LumoScrollView::create(Size(viewWidth, height), content);
    if (!view) {
        engine::logWrite(engine::LogPriority::Error, kTag, "the list's scroll view failed");
        return false;
    }
    view->setPosition(Vec2(width - viewWidth, 0));
    addChild(view);
    setScrollView(view, {"main/img/main_bounce_top.png"}, {"main/img/main_bounce_bottom.png"});
    return true;
}

// The panels with the gaps between them, plus 34 for the borders: makePanelGroup() leaves 20 (6 +
// 14) above the first row, which leaves 14 below the last. For 2 rows that is one kRowGap, two
// kPanelHeight and 34.
int AlbumScene::groupHeight(int rows) {
    return kRowGap * (rows - 1) + kPanelHeight * rows + 6 + 14 * 2;
}

// Works out the whole list's geometry before any node exists. m_groups and m_groupPositions grow
// together, so one index fits both.
void AlbumScene::initAlbum() {
    DataManager* data = DataManager::shareInstance();
    m_groups.clear();
    m_groupPositions.clear();
    Vec2 point(0, static_cast<float>(kFirstGroupTop));
    int totalRows = 0;
    for (int i = 0; i < DataManager::kGroupsPerAlbum; ++i) {
        const int storeId = data->getAlbumGroupStoreId(m_album, i);
        const StoreData* store = data->getStoreData(storeId);
        if (!store)
            continue; // a group the catalogue does not define has no place and no panels
        Group group;
        group.storeId = storeId;
        // The catalogue's order is kept; it decides the place of each panel and the order in which
        // the movies play.
        group.itemIds.assign(store->includeAlbumItemIds.begin(), store->includeAlbumItemIds.end());
        const int count = static_cast<int>(group.itemIds.size());
        // Division rounded up, so a partly filled row counts as a row. With 3 panels per row, 7
        // items would give (7 + 2) / 3 = 3 rows.
        group.rows = (count + kPanelsPerRow - 1) / kPanelsPerRow;
        group.position = point;
        m_groupPositions.push_back(point);
        point.y += static_cast<float>(groupHeight(group.rows));
        totalRows += group.rows;
        m_groups.push_back(std::move(group));
    }
    const int n = static_cast<int>(m_groups.size());
    const int t = totalRows;
    // This is the sum of groupHeight() over all groups plus kBannerSpace and two more kRowGap. For
    // n = 2 groups with t = 5 rows in total, the groups hold 5 - 2 = 3 gaps, and -kRowGap * (2 - 5
    // - 2) gives 5. A change to groupHeight() has to be repeated here, or the list's height no
    // longer fits its groups.
    m_listHeight = kBannerSpace + kPanelHeight * t + 6 * n + 28 * n - kRowGap * (n - t - 2);
    m_listWidth = kListWidth;
}

void AlbumScene::initBanner() {
    Node* banner = loadLayoutFile("album/album_banner_new.ccbi");
    if (!banner) {
        engine::logWrite(engine::LogPriority::Debug, kTag, "no album/album_banner_new.ccbi");
        return;
    }
    // The anchor is the middle of the top edge, which is the point init() positions when it adds
    // the banner to the list.
    banner->ignoreAnchorPointForPosition(false);
    banner->setAnchorPoint(Vec2(0.5f, 1));
    m_banner = banner;
    if (Node* camera = LumoUtil::findFirstChildByTag(banner, std::string("camera"), false)) {
        camera->setVisible(true);
        setClickCommand(camera, "@camera();");
    }
}

// Creates the panels of one group and appends them to m_itemPanels. init() calls this group by
// group, so panel indexes run through the whole album and do not restart in each group.
Node* AlbumScene::makePanelGroup(int index) {
    Node* node = Node::create();
    if (index < 0 || index >= static_cast<int>(m_groups.size()))
        return node;
    const Group& group = m_groups[static_cast<size_t>(index)];
    const int height = groupHeight(group.rows);
    // init() hangs the group by its top-left corner, so the node needs its real size before it is
    // placed.
    node->setContentSize(Size(static_cast<float>(kListWidth), static_cast<float>(height)));
    int k = 0;
    for (int itemId : group.itemIds) {
        const int column = k % kPanelsPerRow;
        const int row = k / kPanelsPerRow;
        // Counted before the panel is made: an item whose layout fails leaves its slot empty, and
        // the panels after it stay where they belong.
        ++k;
        ItemPanel panel = makeItemPanel(itemId);
        if (!panel.root)
            continue;
        // The size before the push is the new panel's index, the same number makeItemPanel() has
        // just written into the panel's play command. Nothing may be added to m_itemPanels between
        // the two.
        const int panelIndex = static_cast<int>(m_itemPanels.size());
        // Fetched before the move below, which hands the panel's references over to m_itemPanels.
        Node* root = panel.root.get();
        m_itemPanels.push_back(std::move(panel));
        // Lets download reports, which arrive by item id, find their panel. An id listed twice
        // would lead to its last panel.
        m_panelIndexByItem[itemId] = panelIndex;
        // Works by index, so it can only run once the panel is in m_itemPanels.
        refreshItemPanel(panelIndex, 0);
        root->ignoreAnchorPointForPosition(false);
        root->setAnchorPoint(Vec2(0, 1));
        // Anchored at their top-left corners, the panels fill each row from left to right. Row 0
        // hangs 20 below the group's top edge, and each further row is kPanelHeight + kRowGap
        // lower.
        root->setPosition(Vec2(static_cast<float>(kGap + (kPanelWidth + kGap) * column),
                               static_cast<float>(height - 20 - (kPanelHeight + kRowGap) * row)));
        node->addChild(root);
    }
    return node;
}

// Loads one panel's layout, finds its parts by tag and attaches its commands. An empty root tells
// the caller that the layout failed; any other part may be missing, so each one is tested before
// use.
AlbumScene::ItemPanel AlbumScene::makeItemPanel(int itemId) {
    ItemPanel panel;
    panel.itemId = itemId;
    Node* root = LumoUtil::loadLayout("album/album_item_panel_base.ccbi", this, m_windowSize);
    if (!root) {
        engine::logWrite(engine::LogPriority::Debug, kTag, "no album/album_item_panel_base.ccbi");
        return panel;
    }
    panel.root = root;
    panel.thumbnail = findTagged<engine::Sprite>(root, "album_item");
    panel.frame = findTagged<engine::Sprite>(root, "album_frame");
    panel.numberLabel = findTagged<engine::Label>(root, "txtAlbumId");
    panel.downloadButton = findTagged<Node>(root, "download");
    // The slider is looked up inside the download button, so without that button there is no
    // slider either.
    if (panel.downloadButton)
        panel.slider = findTagged<Node>(panel.downloadButton.get(), "slider");
    panel.downloadIndicator = findTagged<Node>(root, "indiDownload");

    char path[64];
    std::snprintf(path, sizeof(path), "album/img/album_item/%d.png", itemId);
    if (panel.thumbnail) {
        if (engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(path)) {
            panel.thumbnail->setTexture(texture);
            // The rectangle still belongs to the layout's own picture, so it is set to cover the
            // whole of the new texture.
            panel.thumbnail->setTextureRect(engine::Rect(0, 0, texture->getContentSize().width,
                                                         texture->getContentSize().height));
        } else {
            engine::logPrint(engine::LogPriority::Debug, kTag, "no thumbnail %s", path);
        }
    }
    // Item numbers start at 100 times the album: item 203 in album 2 is shown as 3.
    if (panel.numberLabel)
        panel.numberLabel->setString(std::to_string(itemId - 100 * m_album));
    if (panel.slider) {
        const Size sliderSize(200, 22);
        panel.slider->setContentSize(sliderSize);
        for (const char* name : {"sliderEmpty", "sliderFill"}) {
            if (auto* piece = findTagged<engine::NineSliceSprite>(panel.slider.get(), name)) {
                // Only the left and right insets become 13; the top and bottom ones stay as the
                // layout has them. The fixed side parts let both pieces stretch to the slider's
                // width without distorting their ends.
                piece->setInsets(13, piece->getInsetTop(), 13, piece->getInsetBottom());
                piece->setPreferredSize(sliderSize);
            }
        }
    }
    char command[64];
    // The second argument is the index this panel will have once the caller has pushed it. The
    // first item of an album, if it were 201, would get "@playmovie(201,0);".
    std::snprintf(command, sizeof(command), "@playmovie(%d,%d);", itemId,
                  static_cast<int>(m_itemPanels.size()));
    setClickCommand(root, command);
    if (panel.downloadButton) {
        std::snprintf(command, sizeof(command), "@download(%d);", itemId);
        setClickCommand(panel.downloadButton.get(), command);
    }
    return panel;
}

// Shows or hides a panel's download parts from the item's current data. `state` matters only for
// the indicator; the gauge follows the stored progress. An index outside the list is ignored.
void AlbumScene::refreshItemPanel(int index, int state) {
    if (index < 0 || index >= static_cast<int>(m_itemPanels.size()))
        return;
    ItemPanel& panel = m_itemPanels[static_cast<size_t>(index)];
    const AlbumData* item = DataManager::shareInstance()->getAlbumData(panel.itemId);
    // An item without data counts as not missing, so its panel shows no download button, slider or
    // indicator.
    const bool missing = item && !item->downloaded;
    if (panel.downloadButton)
        panel.downloadButton->setVisible(missing);
    if (panel.slider)
        panel.slider->setVisible(missing);
    if (!missing) {
        // A package on the device is not being fetched: its indicator stops with the gauge,
        // or a finished panel would spin on as if it were still downloading.
        if (panel.downloadIndicator)
            panel.downloadIndicator->setVisible(false);
        return;
    }
    if (panel.slider) {
        if (Node* gauge = LumoUtil::findFirstChildByTag(panel.slider.get(),
                                                        std::string("sliderGauge"), false)) {
            const float parentWidth =
                gauge->getParent() ? gauge->getParent()->getContentSize().width : 0;
            // The gauge is a share of its parent's width: at progress 0.25 in a parent 200 wide it
            // becomes 50 wide. Its height is left alone.
            gauge->setContentSize(
                Size(parentWidth * item->progress, gauge->getContentSize().height));
        }
    }
    if (panel.downloadIndicator)
        panel.downloadIndicator->setVisible(state ==
                                            ZelGameContentProxyHandler::DownloadInProgress);
}

int AlbumScene::panelIndexOf(int itemId) const {
    auto found = m_panelIndexByItem.find(itemId);
    return found == m_panelIndexByItem.end() ? -1 : found->second;
}

Node* AlbumScene::getMenuButton(const std::string& name) const {
    auto found = m_menuButtons.find(name);
    return found == m_menuButtons.end() ? nullptr : found->second.get();
}

void AlbumScene::onAlbumDownloadState(int albumId, uint64_t, uint64_t,
                                      ZelGameContentProxyHandler::DownloadState state) {
    // A report for an item that has no panel here gives -1 and is dropped.
    const int index = panelIndexOf(albumId);
    if (index >= 0)
        refreshItemPanel(index, static_cast<int>(state));
}

// --- commands --------------------------------------------------------------------------------

void AlbumScene::setClickCommand(Node* node, const std::string& commandText) {
    // Text that yields no command leaves the node without a click action. The name in the text is
    // what onClickEvent() compares.
    if (LumoCommand* command = LumoCommand::createFromCommandText(commandText, node))
        _lumocmd_onclick(command);
}

void AlbumScene::onClickEvent(Node* node, LumoCommand* command, engine::Touch*) {
    // One act per press: while a button's effect runs, every other press is ignored.
    if (!command || m_menuEffect)
        return;
    if (is(command, "home")) {
        LumoSoundManager::playEffect(kButtonSound);
        runMenuEffect(node, [this] { onClickCloseBtn(); });
    } else if (is(command, "playmovieall")) {
        ZelGameWebLog::log("playmovieall_btn_click", nullptr);
        LumoSoundManager::playEffect(kButtonSound);
        // Panel 0 as the start makes playList() return position 0, the first downloaded movie.
        m_playAllStart = 0;
        runMenuEffect(node, [this] { onclickPlayMovie(); });
    } else if (is(command, "more")) {
        LumoSoundManager::playEffect(kButtonSound);
        runMenuEffect(node, [this] { m_promotion.onClickMoreBtn(this, this, true); });
    } else if (is(command, "camera")) {
        onCameraCommand();
    } else if (is(command, "playmovie")) {
        int itemId = 0;
        int panelIndex = 0;
        // Both arguments must parse, otherwise the press is dropped.
        if (intArgument(command, 0, itemId) && intArgument(command, 1, panelIndex))
            onPlayMovieCommand(itemId, panelIndex);
    } else if (is(command, "download")) {
        int itemId = 0;
        if (intArgument(command, 0, itemId))
            onDownloadCommand(itemId);
    }
}

void AlbumScene::runMenuEffect(Node* button, std::function<void()> followUp) {
    // The follow-up is handed to the effect and not called here. m_menuEffect goes along with it,
    // and onClickEvent() ignores presses while it is set.
    scenes::playMenuEffect(this, m_menuLayout.get(), button, m_menuEffect, std::move(followUp),
                           kTag);
}

void AlbumScene::onPlayMovieCommand(int itemId, int panelIndex) {
    const AlbumData* item = DataManager::shareInstance()->getAlbumData(itemId);
    // Pressing an item that is not on the device does nothing here; its download button carries a
    // command of its own.
    if (!item || !item->downloaded)
        return;
    ZelGameWebLog::log("playmovie_btn_click", nullptr);
    LumoSoundManager::playEffect(kButtonSound);
    // This is a panel index, not a position in the play list; playList() converts it.
    m_playAllStart = panelIndex;
    onclickPlayMovie();
}

// Collects the downloaded items in panel order and turns a panel index into a position in that
// shorter list. With panels 0, 2 and 4 downloaded and panel 4 pressed, panels 0 and 2 lie before
// it, so startPosition is 2.
std::vector<int> AlbumScene::playList(int startPanel, int& startPosition) const {
    DataManager* data = DataManager::shareInstance();
    std::vector<int> ids;
    startPosition = 0;
    for (size_t i = 0; i < m_itemPanels.size(); ++i) {
        const AlbumData* item = data->getAlbumData(m_itemPanels[i].itemId);
        if (!item || !item->downloaded)
            continue;
        if (static_cast<int>(i) < startPanel)
            ++startPosition;
        ids.push_back(m_itemPanels[i].itemId);
    }
    return ids;
}

void AlbumScene::onclickPlayMovie() {
    int start = 0;
    const std::vector<int> ids = playList(m_playAllStart, start);
    // With nothing downloaded, "play all" ends here and the scene stays.
    if (ids.empty())
        return;
    if (g_moviePlayerFactory) {
        // If the factory returns no scene, the album stays on screen.
        if (engine::Scene* player = g_moviePlayerFactory(ids, start))
            LocalUtil::replaceScene(player);
        return;
    }
    std::string list;
    for (int id : ids)
        list += (list.empty() ? "" : ",") + std::to_string(id);
    scenes_detail::logScreenNotBuilt(kTag, "The movie player",
                                     "play list [" + list + "] from " + std::to_string(start));
}

// A switch for the whole queue, not for one item: while anything is downloading a press stops the
// queue, otherwise it starts the album's. The item only decides whether the press counts.
void AlbumScene::onDownloadCommand(int itemId) {
    DataManager* data = DataManager::shareInstance();
    const AlbumData* item = data->getAlbumData(itemId);
    if (!item)
        return;
    LumoSoundManager::playEffect(kButtonSound);
    if (item->downloaded)
        return;
    if (data->isDownloadingNow())
        data->stopDownloadQueue(true);
    else
        startDownload(true, false, false);
}

void AlbumScene::onCameraCommand() {
    // 0 is the camera's number, not an album's; init() would open album 1 for it.
    ZelGameProperty::setInt("main_menu_selected_id", 0);
    if (engine::Scene* cameraAlbum = ActivityScenes::createCameraAlbum(kTag))
        LocalUtil::replaceSceneByDefaultTransition(kCameraAlbumFade, cameraAlbum);
}

// --- downloads -----------------------------------------------------------------------------

void AlbumScene::startDownload(bool requested, bool wifiOnly, bool askOnMobileData) {
    // Three callers use this differently. A download press passes `requested` and has the network
    // checked; a yes in the mobile data dialog passes all false, leaving only the parents' Wi-Fi
    // setting to decide; coming to the foreground asks for Wi-Fi only, except that on mobile data
    // it may ask first.
    DataManager* data = DataManager::shareInstance();
    const int net = ZelGameUtils::getNetworkState();
    bool go = true;
    if (requested || (net == ZelGameUtils::NetworkMobile && askOnMobileData)) {
        switch (scenes::downloadPressOnNetwork()) {
        case scenes::DownloadPress::Start:
            break;
        case scenes::DownloadPress::AskMobileData:
            scenes::askBeforeMobileDownload(this, kMobileDataDialog);
            // Nothing starts while the question is open; a yes comes back through
            // onZelGameMsgBoxResult(), which calls this method again.
            go = false;
            break;
        case scenes::DownloadPress::NoNetwork:
            scenes::showNoNetworkNotice(this);
            go = false;
            break;
        }
    } else {
        // The parents' "only on Wi-Fi" keeps the album from starting on mobile data too.
        const bool wifiNeeded = wifiOnly || ParentsSettings::isWifiOnly();
        // On mobile data with wifiNeeded set this gives false; on Wi-Fi it is always true.
        go = !(wifiNeeded && net != ZelGameUtils::NetworkWifi);
    }
    // The album's items as the content data lists them: the same list the parents' corner's
    // "download all" queues.
    m_downloadIds = data->getAlbumItemIds(m_album);
    // The update branch covers two cases: a queue that is already running, and a start that was
    // refused or is waiting for an answer. In both the queue still receives this album's current
    // list.
    if (go && !data->isDownloadingNow())
        data->startDownloadQueue(0, m_downloadIds);
    else
        data->updateDownloadQueue(0, m_downloadIds);
}

void AlbumScene::onZelGameMsgBoxResult(int dialogId, int button) {
    // Button 0 is the yes. Any other answer to this dialog leaves the download unstarted.
    if (dialogId == kMobileDataDialog && button == 0)
        startDownload(false, false, false);
    else if (dialogId == kReviewDialog)
        ReviewRequest::onMsgBoxResult(dialogId, button, this, this);
}

void AlbumScene::onPopupKidsLockResult(const std::string& key, bool success, bool cancelled) {
    // The scene is the lock's listener for two features. The promotion is offered the result
    // first, and only when it returns false does the review request get it.
    if (!m_promotion.onKidsLockResult(key, success, cancelled))
        ReviewRequest::onKidsLockResult(key, success, cancelled);
}

// Runs both when the entering transition ends and on each return from the background. It tries to
// start the downloads and explains an empty list.
void AlbumScene::onComeToForeground() {
    if (DataManager::shareInstance()->hasDownloadableItems())
        startDownload(false, true, askMobileData);
    // Cleared even when there was nothing to download, so the question belongs to the first time
    // an album comes up.
    askMobileData = false;
    // An album the catalogue has nothing for (a first run without network) says why once,
    // rather than showing an empty list.
    if (m_itemPanels.empty() && !m_noNetworkNoticeShown &&
        ZelGameUtils::getNetworkState() == ZelGameUtils::NetworkNone) {
        // Set per scene, so returning again and again without a network does not repeat the
        // notice.
        m_noNetworkNoticeShown = true;
        scenes::showNoNetworkNotice(this);
    }
}

void AlbumScene::onReturnToForeground() {
    // The shared part goes first; only a real return, not the first entry, goes on to start the
    // patch.
    onComeToForeground();
    // Still nothing to show: the network may be back, so ask for the catalogue again.
    if (m_itemPanels.empty())
        if (LumoShellServices* shell = LumoShellServices::shared())
            shell->startPatch();
}

void AlbumScene::onZelPatcherPatchComplete() {
    if (!m_itemPanels.empty())
        return; // panels keep their items' ids; the next album shows the new catalogue
    // The first catalogue of a run chooses the home button; the child is in this album.
    ZelGameProperty::setInt("main_menu_selected_id", m_album);
    // The new scene's init() reads the stored number, so it has to be written before create(). If
    // the new catalogue has nothing for this album either, the new scene is not shown and this one
    // stays.
    if (AlbumScene* album = AlbumScene::create(); album && !album->getItemPanels().empty())
        LocalUtil::replaceScene(album);
}

void AlbumScene::onComeToBackground() {
    // onReturnToForeground() may start the queue again, subject to the network checks in
    // startDownload().
    DataManager::shareInstance()->stopDownloadQueue(true);
}

// --- leaving ---------------------------------------------------------------------------------

void AlbumScene::onClickCloseBtn() {
    // An open popup takes the press: it is closed and the album stays. Only a press with no popup
    // open goes home, and the back key follows the same path.
    if (LocalUtil::hidePopup()) {
        LumoSoundManager::playEffect(kButtonSound);
        engine::TextureCache::getInstance().removeUnusedTextures();
        return;
    }
    onClickHomeBtn();
}

void AlbumScene::onClickHomeBtn() {
    // If the home scene cannot be made, the album stays.
    if (MainScene* home = MainScene::create())
        LocalUtil::replaceSceneByDefaultTransition(kHomeFade, home);
}

void AlbumScene::onBackClicked() {
    onClickCloseBtn();
}

engine::MenuHandler AlbumScene::resolveMenuSelector(Node*, Node*, const std::string& name) {
    // Connects the selector name used in layouts to its method. Other names get an empty handler.
    if (name == "onClickCloseBtn")
        return [this](engine::Ref*) { onClickCloseBtn(); };
    return engine::MenuHandler();
}

// --- stage -----------------------------------------------------------------------------------

void AlbumScene::onEnter() {
    ScrollSceneBase::onEnter();
    // Registered on entering and cleared in onExit(), so reports reach the panels only while the
    // scene is on stage.
    DataManager::shareInstance()->setOnAlbumDownloadStateListener(this);
    engine::NotificationCenter& center = engine::NotificationCenter::getInstance();
    center.addObserver(this, engine::kComeToForeground,
                       [this](engine::Ref*) { onReturnToForeground(); });
    center.addObserver(this, engine::kComeToBackground,
                       [this](engine::Ref*) { onComeToBackground(); });
}

void AlbumScene::onEnterTransitionDidFinish() {
    ScrollSceneBase::onEnterTransitionDidFinish();
    // Waits for the transition to end, since this drops the effects of the previous scene as well.
    // The button sound is loaded afterwards; the other way round it would be unloaded again at
    // once.
    LumoSoundManager::unloadAllEffects();
    LumoSoundManager::preloadEffect(kButtonSound);
    // Downloads and notices start only now, so a dialog does not open over a scene that is still
    // moving in.
    onComeToForeground();
    ReviewRequest::showReviewDlg(this);
}

void AlbumScene::onExit() {
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    DataManager* data = DataManager::shareInstance();
    // The queue is stopped while the listener is still set, and the listener is then cleared so
    // that DataManager keeps no pointer to a scene that has left.
    data->stopDownloadQueue(true);
    data->setOnAlbumDownloadStateListener(nullptr);
    engine::NotificationCenter& center = engine::NotificationCenter::getInstance();
    center.removeObserver(this, engine::kComeToForeground);
    center.removeObserver(this, engine::kComeToBackground);
    ScrollSceneBase::onExit();
}
