#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace kap::assets {

// Writes an animated, endlessly looping GIF. All frames share one palette
// (so colours do not flicker between frames); pixels with alpha below one
// half become transparent. Throws std::runtime_error on failure.
void WriteGif(const QString& path, const std::vector<QImage>& frames, int delay_ms);

}  // namespace kap::assets
