// Scene: the root of what the director shows. Its content size is the design size, its
// anchor is the centre and it is positioned by its corner.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

} // namespace engine
