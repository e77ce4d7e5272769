#pragma once

class QWidget;

namespace vq {

// Makes the application's style the program's own: the platform's style as it
// is, except that where that style is Fusion, the two pictures it reads while
// the main window is first drawn (the menu bar's overflow arrow and the group
// box frame) are read as the PNG files they are. Read the toolkit's way, the
// first picture of a run makes the toolkit load every image format plugin it
// has, with their libraries, to ask each whether it reads PNG: several
// milliseconds of every start and over a megabyte of memory, for formats the
// program may never open. Call once, after the application object exists.
void useProgramStyle();

// Emphasis is the widget's own font and palette, not a style sheet: one
// styled widget puts the whole window under the style sheet engine, which
// costs start-up time and memory on every control.
void setBold(QWidget& widget);

}  // namespace vq
