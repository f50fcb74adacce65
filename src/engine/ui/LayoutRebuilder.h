#pragma once
// Runs the layout pass (the four steps in LayoutInterfaces.h) over a tree of UI elements.
//
// The UI pass before drawing lays out every canvas in full each frame, so layout changes made
// during a frame show in the same frame's picture without any call here. Code that needs the
// new sizes at once (to read a content size right after adding items) calls
// ForceRebuildLayoutImmediate on the root of the part that changed.
// Main thread only; not from inside a layout callback.

namespace engine {

class RectTransform;

class LayoutRebuilder {
 public:
  // Lays out `layoutRoot` and everything active below it now, then places their Transforms.
  static void ForceRebuildLayoutImmediate(RectTransform& layoutRoot);
  // Asks for `rect`'s layout to be worked out again. The UI pass lays out every canvas each
  // frame, so this only documents intent; it is kept for code written for the reference engine.
  static void MarkLayoutForRebuild(RectTransform& rect);

  // The pass itself, without placing the Transforms afterwards; the UI pass calls it per root
  // canvas.
  static void Rebuild(RectTransform& layoutRoot);
};

}  // namespace engine
