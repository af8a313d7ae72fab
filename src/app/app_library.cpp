// Anchors the application library so that it always has an object file, whatever else the
// shell holds on a given platform.
namespace ledcard::app {
int AppLibraryAnchor() { return 0; }
}  // namespace ledcard::app
