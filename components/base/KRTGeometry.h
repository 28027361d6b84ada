#pragma once
// The range every position and size of a control stays in. Layout adds
// positions, sizes, gaps and paddings that a file can make as large as it
// likes (a caption of a million lines in a huge font); each result is brought
// into this range, so the sum of a position and a size, or of two sizes,
// never leaves 32 bits. A diagram that reaches the limit is drawn cut off
// there; its content is kept.

#include <QtGlobal>
#include <algorithm>

constexpr int KRT_MAX_COORD = 1 << 29;  // 536,870,912 pixels

// A position: within ±KRT_MAX_COORD.
constexpr int ClampCoord(qint64 v) {
  return int(std::clamp<qint64>(v, -qint64(KRT_MAX_COORD), qint64(KRT_MAX_COORD)));
}

// A size: within 0 and KRT_MAX_COORD.
constexpr int ClampExtent(qint64 v) { return int(std::clamp<qint64>(v, 0, qint64(KRT_MAX_COORD))); }
