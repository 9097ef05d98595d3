#pragma once
// Timed touch scripts for the headless runner and the window's --input flag.
//
//     # seconds   action
//     0.5  tap  540 960                  press and release at (540, 960)
//     1.0  drag 540 600 900 600 0.5      press at the first point, move evenly to the second
//                                        over 0.5 s, release there
//     2.0  hold 540 600 1.5              press and keep still for 1.5 s, release
//     3.0  hide                          the app goes to the background (a call, a covered
//     5.0  show                          screen) and comes back
//     6.0  press 540 600                 the finger comes down at (540, 600) and stays there
//     6.1  move  560 600                 until it moves: from this frame on it is at (560, 600)
//     6.5  release 580 610               it is lifted at (580, 610) in this frame
//     7.0  press 540 600
//     7.2  cancel                        the system takes the finger away where it is
//
// Press, move, release and cancel are a touch frame by frame, as `vintrel play --record` writes
// it; a finger still pressed when the script ends is lifted in the frame after its last line.
// Points are screen pixels with the origin at the bottom left (the game's screen is 1080 x 1920
// unless the window says otherwise). Times count from the first frame (a time is rounded to the
// nearest frame); actions use one finger and must not overlap (hide and show take no finger and may
// come at any time). Blank lines and text after '#' are ignored.

#include <string_view>

#include "host/input/ScriptedInput.h"

namespace Vintrel::App {

// Times and the ends of actions lie within a day, the longest run there is.
inline constexpr double kLongestScriptSeconds = 86400;
inline constexpr int kMostFramesPerSecond = 1000;

// Appends the script's frames at `fps` frames per second (1 to kMostFramesPerSecond); throws
// std::invalid_argument with "SOURCE:LINE: what is wrong" and leaves `input` as it was. Memory
// grows with the script's lines, not with the times they name.
void AppendTouchScript(Host::ScriptedInput& input, std::string_view script,
                       std::string_view sourceName, int fps);

}  // namespace Vintrel::App
