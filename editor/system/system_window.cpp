/*
 * Builds and applies the system settings sheet. Create makes the six named pages and then the four
 * compatibility pages, each only after the one before it was made, and passes all ten pointers to
 * BuildWithPages. Pages made with `applies` true (general, modes and the four compatibility pages)
 * route the sheet's apply notice to cSystemSettingsWindow::Apply. When destroyed, they also stop
 * the music preview and notify the main window. Apply copies every page's controls into g_System
 * and then writes the file.
 */
#include "editor/system/system_window.h"

#include <new>

#include "data/helpers.h"
#include "data/msgbox.h"
#include "data/paths.h"
#include "data/system.h"
#include "editor/core/editor_services.h"
#include "editor/system/system_pages.h"
#include "media/bgm.h"

// Dialog template of each tab position; compatibility page k uses entry 6 + k, so sheet page 0
// takes 278.
const WORD kSystemPageDialogs[kSystemPageCount] = {248, 277, 249, 250, 251, 272, 278, 282, 284, 286};

namespace {

// The music previewed on page "3" stops, and the main window hears of the
// closed sheet (it shows and enables the other windows again).
void SystemSettingsClosed() {
  g_Bgm.Stop();
  EditorServices().OnSystemSettingsClosed();
}

}  // namespace

// ---- page base --------------------------------------------------------------------

cSystemPage::cSystemPage(int index, WORD resId, WND_BASE_CLASS* parent, cWndManager* manager, bool applies)
    : cSettingsPage(resId, parent, manager), m_nPageIndex(index), m_bApplies(applies) {}

bool cSystemPage::OnApplyNotice() {
  // Without a sheet the apply fails and returns false.
  auto* sheet = static_cast<cSystemSettingsWindow*>(m_lpPropSheet);
  return sheet && sheet->Apply();
}

void cSystemPage::OnPageDestroyed() {
  if (m_bApplies) SystemSettingsClosed();
}

// ---- sheet ------------------------------------------------------------------------

void cSystemSettingsWindow::Create() {
  WND_BASE_CLASS* parent = m_lpOwner;
  cWndManager* manager = m_lpWndManager;
  m_lpGeneralPage = new (std::nothrow) cSystemGeneralPage(parent, manager);
  // A failed allocation leaves every later pointer null, so the chain stops at the first page that
  // could not be made.
  m_lpModePage = m_lpGeneralPage ? new (std::nothrow) cSystemModePage(parent, manager) : nullptr;
  m_lpSoundPage = m_lpModePage ? new (std::nothrow) cSystemSoundPage(parent, manager) : nullptr;
  m_lpMenuPage = m_lpSoundPage ? new (std::nothrow) cSystemMenuPage(parent, manager) : nullptr;
  m_lpTermsPage = m_lpMenuPage ? new (std::nothrow) cSystemTermsPage(parent, manager) : nullptr;
  m_lpIniPage = m_lpTermsPage ? new (std::nothrow) cSystemIniPage(parent, manager) : nullptr;
  bool made = m_lpIniPage != nullptr;
  // Stops at the first compatibility page that fails; the rest stay null from their initialiser.
  for (int i = 0; i < 4 && made; ++i) {
    m_lpCompatPages[i] = new (std::nothrow) cSystemCompatPage(i, parent, manager);
    made = m_lpCompatPages[i] != nullptr;
  }
  BuildWithPages({m_lpGeneralPage, m_lpModePage, m_lpSoundPage, m_lpMenuPage, m_lpTermsPage, m_lpIniPage,
                  m_lpCompatPages[0], m_lpCompatPages[1], m_lpCompatPages[2], m_lpCompatPages[3]},
                 "システムの設定");
}

bool cSystemSettingsWindow::Apply() {
  for (DLG_CLASS* page : m_vecPages) page->ControlsToData();
  // True from SaveFile(0) means the file was written and the apply succeeds.
  if (g_System.SaveFile(0)) return true;
  // After an error stop the record layer refuses every write and the editor
  // is closing: nothing more is said.
  if (!g_bErrorStop) ErrorBoxF("%s の保存に失敗しました！", ProjectPaths[kPathSystem].c_str());
  return false;
}

void OpenSystemSettings(WND_BASE_CLASS* mainWindow, cWndManager* manager, cPropSheet** slot) {
  OpenSettingsSheet<cSystemSettingsWindow>(mainWindow, manager, slot);
}
