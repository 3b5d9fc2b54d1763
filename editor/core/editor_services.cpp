#include "editor/core/editor_services.h"

namespace {

cEditorServices* g_lpServices = nullptr;

// The do-nothing services, made at the first request and never destroyed:
// a window that closes while the program's statics are destroyed still asks
// a live object.
cEditorServices& NoServices() {
  static cEditorServices* const none = new cEditorServices;
  return *none;
}

}  // namespace

cEditorServices& EditorServices() { return g_lpServices ? *g_lpServices : NoServices(); }

bool HasEditorServices() { return g_lpServices != nullptr; }

cEditorServices* SetEditorServices(cEditorServices* services) {
  cEditorServices* previous = g_lpServices;
  g_lpServices = services;
  return previous;
}
