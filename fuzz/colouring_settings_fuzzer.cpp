// libFuzzer target: any bytes as the colouring game's tool settings ("config/menu_setting.txt"),
// through the reader the settings manager uses. Whatever the text, every menu read has a tool,
// a picture entry per tool, at most one colour per tool and a brush size of at least 1, so no
// lookup of the scene can read past a list or divide by a size below 1.
#include "colouring/detail/DrawSettingsReader.h"
#include "engine/base/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "settings reader: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const GameDrawSettingManager::Setting& menu :
         colouring_detail::readDrawSettingsText(text)) {
        check(!menu.toolTypes.empty(), "a menu without tools");
        check(menu.toolImages.size() == menu.toolTypes.size(), "a tool without its picture entry");
        check(menu.toolColors.size() <= menu.toolTypes.size(), "more colours than tools");
        check(menu.brushSize >= 1, "a brush size below 1");
    }
    return 0;
}
