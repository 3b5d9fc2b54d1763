// Editor services for a test: every request the windows make is written
// down, then passed on to the services installed before (the main window's
// in a started editor, the do-nothing base otherwise).  Installed while the
// object lives.
#pragma once

#include <string>
#include <vector>

#include "editor/core/editor_services.h"

namespace edtest {

// Each recording override appends one string to m_vCalls, then forwards the call to Next();
// MainWindowHandle and PaletteWindow forward without recording.
class RecordingServices : public cEditorServices {
 public:
  // Installs this object and keeps what SetEditorServices returns, so the destructor can put it
  // back. Instances therefore have to end in the reverse order of their making, and copying is
  // deleted so that no second object restores the same pointer.
  RecordingServices() : m_lpNext(SetEditorServices(this)) {}
  ~RecordingServices() override { SetEditorServices(m_lpNext); }
  RecordingServices(const RecordingServices&) = delete;
  RecordingServices& operator=(const RecordingServices&) = delete;

  // The requests so far, in order ("layer 1", "closed database" ...).
  std::vector<std::string> m_vCalls;

  HWND MainWindowHandle() override { return Next().MainWindowHandle(); }
  void Redraw() override {
    Note("redraw");
    Next().Redraw();
  }
  void PushUndo(int mask) override {
    Note("undo " + std::to_string(mask));
    Next().PushUndo(mask);
  }
  void ResetHistory() override {
    Note("reset history");
    Next().ResetHistory();
  }
  bool SaveStage() override {
    Note("save stage");
    return Next().SaveStage();
  }
  void UpdateTitle() override {
    Note("title");
    Next().UpdateTitle();
  }
  void OnLayerChanged(int layer) override {
    Note("layer " + std::to_string(layer));
    Next().OnLayerChanged(layer);
  }
  void ShowPenState(int layer) override {
    Note("pen " + std::to_string(layer));
    Next().ShowPenState(layer);
  }
  DLG_CLASS* PaletteWindow(int slot) override { return Next().PaletteWindow(slot); }
  void OnBlockDataClosed() override { Closed("block data", &cEditorServices::OnBlockDataClosed); }
  void OnCharaDataClosed() override { Closed("chara data", &cEditorServices::OnCharaDataClosed); }
  void OnItemDataClosed() override { Closed("item data", &cEditorServices::OnItemDataClosed); }
  void OnStageSettingsClosed() override { Closed("stage settings", &cEditorServices::OnStageSettingsClosed); }
  void OnWorldMapClosed() override { Closed("world map", &cEditorServices::OnWorldMapClosed); }
  void OnDatabaseClosed() override { Closed("database", &cEditorServices::OnDatabaseClosed); }
  void OnSystemSettingsClosed() override { Closed("system settings", &cEditorServices::OnSystemSettingsClosed); }
  void OnProjectOptionsClosed() override { Closed("project options", &cEditorServices::OnProjectOptionsClosed); }

 private:
  // With no previous services the calls go to m_None, a plain cEditorServices member, so every
  // request still gets the base behaviour.
  cEditorServices& Next() { return m_lpNext ? *m_lpNext : m_None; }
  void Note(std::string call) { m_vCalls.push_back(std::move(call)); }
  // Records "closed <window>", then calls the given member through Next(); since the members are
  // virtual, the call reaches the next services' override.
  void Closed(const char* window, void (cEditorServices::*notice)()) {
    Note(std::string("closed ") + window);
    (Next().*notice)();
  }

  cEditorServices* m_lpNext;
  cEditorServices m_None;
};

}  // namespace edtest
