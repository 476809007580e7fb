// The local calendar day, as the app tells days apart (the screen-time count, the kept
// painting): the first eight digits (YYYYMMDD) of the host's local date-time text, or of the
// engine clock's when the host gives no valid text. Texts of this form compare in date order.
// Render thread only (it asks the host).
#pragma once

#include <string>

namespace scenes {

std::string localDayToday();

// Whether `text` is eight digits, as localDayToday() gives.
bool isLocalDay(const std::string& text);

} // namespace scenes
