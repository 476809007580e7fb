/*
 * Keeps the process-wide mapping from view pixels to design points and the three raw positions of
 * a touch. The design-space getters all go through convertViewToDesign, so replacing the mapping
 * also changes what existing touches report.
 */
#include "engine/input/Touch.h"

#include <utility>

namespace engine {

namespace {

ViewToDesignConversion g_viewToDesign;
float g_touchViewHeight = 0;

} // namespace

void setViewToDesignConversion(ViewToDesignConversion conversion) {
    g_viewToDesign = std::move(conversion);
}

void setTouchViewHeight(float height) {
    g_touchViewHeight = height;
}

float getTouchViewHeight() {
    return g_touchViewHeight;
}

Vec2 convertViewToDesign(Vec2 pointInView) {
    if (g_viewToDesign)
        return g_viewToDesign(pointInView);
    // With a view height of 800, a point at y 100 from the top becomes y 700 from the bottom.
    return {pointInView.x, g_touchViewHeight - pointInView.y};
}

Touch::Touch(int id, Vec2 locationInView)
    : m_id(id), m_startLocation(locationInView), m_previousLocation(locationInView),
      m_location(locationInView) {}

Vec2 Touch::getLocation() const {
    return convertViewToDesign(m_location);
}

Vec2 Touch::getPreviousLocation() const {
    return convertViewToDesign(m_previousLocation);
}

Vec2 Touch::getStartLocation() const {
    return convertViewToDesign(m_startLocation);
}

Vec2 Touch::getDelta() const {
    return getLocation() - getPreviousLocation();
}

void Touch::moveTo(Vec2 locationInView) {
    // Must come before the assignment below, or the previous position would be lost and getDelta
    // would give zero.
    m_previousLocation = m_location;
    m_location = locationInView;
}

} // namespace engine
