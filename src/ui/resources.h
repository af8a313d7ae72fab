#pragma once
// The program's pictures are compiled into a static library; its resource table must be
// registered by hand before the first window asks for one.
namespace ledcard::ui {

void RegisterResources();

}  // namespace ledcard::ui
