#pragma once

// A module's handler of an off-screen viewer: told when its rendering starts
// and finishes.

class IReader_DispViewerHandler {
 public:
  virtual ~IReader_DispViewerHandler() = default;
  virtual void OnRenderStart() {}
  virtual void OnRenderFinished() {}
};
