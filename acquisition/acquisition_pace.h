#pragma once

class QAction;

namespace vq {

class CommandChannel;

// Where the per-user settings keep the choice of "as fast as the line allows".
inline constexpr char kLinePaceSetting[] = "acquisition/asFastAsTheLineAllows";

// The checkable menu entry "As Fast as the Line Allows": ticked, live
// acquisition asks for the next block as soon as the last one is in,
// otherwise at every tick of the acquisition timer. The choice is kept with
// the per-user settings and applies at once and at every start.
void bindAcquisitionPace(QAction& entry, CommandChannel& channel);

}  // namespace vq
