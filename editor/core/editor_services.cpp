#include "editor/core/editor_services.h"

namespace {

cEditorServices g_noServices;
cEditorServices* g_lpServices = nullptr;

}  // namespace

cEditorServices& EditorServices() { return g_lpServices ? *g_lpServices : g_noServices; }

bool HasEditorServices() { return g_lpServices != nullptr; }

cEditorServices* SetEditorServices(cEditorServices* services) {
  cEditorServices* previous = g_lpServices;
  g_lpServices = services;
  return previous;
}
