#pragma once
// The keys that move a scrolling view itself, apart from the window's key
// map (which uses none of them): a page up or down, the start or the end.

class QKeyEvent;
class QScrollBar;

enum class TKRTScrollKey { None, PageUp, PageDown, Start, End };

TKRTScrollKey ScrollKeyOf(const QKeyEvent& AEvent);

// Moves the bars as the key asks; the view follows their values.
void ApplyScrollKey(TKRTScrollKey AKey, QScrollBar& AHorizontal, QScrollBar& AVertical);
