/*
 * Builds and drives the database property sheet. The constructor lists the sheet with the window
 * manager together with the opener's slot. Create makes the eleven pages in tab order, links each
 * one to this window, collects them in m_vecPages, builds the sheet and moves it into the work
 * area. Page(tab) maps a tab index to its page and is what Create, SaveAll and RedrawCurPage loop
 * over. OpenDatabaseWindow hides and disables the other windows and replaces any earlier instance
 * held in the slot.
 */
#include "editor/database/database_window.h"

#include <algorithm>
#include <new>

#include "data/helpers.h"
#include "data/msgbox.h"
#include "editor/database/anime_pages.h"
#include "editor/database/database_files.h"
#include "editor/database/effect_pages.h"
#include "editor/database/media_pages.h"
#include "editor/database/sword_page.h"
#include "editor/database/worldchip_page.h"
#include "ui/window/wnd_manager.h"

cDatabaseWindow::cDatabaseWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager, cPropSheet** slot)
    : cPropSheet(modeless, parent, manager) {
  m_lpListKey = this;
  // Without a manager the sheet is not listed, and nothing clears the opener's slot for it.
  if (manager) manager->AddSheet(this, slot);
}

cDatabaseWindow::~cDatabaseWindow() {
  DestroySheetWindow();
  SafeDelete(m_lpAnimeSetPage);
  SafeDelete(m_lpAnimePage);
  SafeDelete(m_lpCharaExcBmpPage);
  SafeDelete(m_lpSwordTypePage);
  SafeDelete(m_lpEffectPage);
  SafeDelete(m_lpCharaEffectPage);
  SafeDelete(m_lpScrEffectPage);
  SafeDelete(m_lpPicturePage);
  SafeDelete(m_lpSoundPage);
  SafeDelete(m_lpBgmPage);
  SafeDelete(m_lpWorldChipPage);
  m_vecPages.clear();
}

namespace {
// Makes a page of the sheet; false when it could not be made.
template <class Page>
bool MakePage(Page*& slot, WND_BASE_CLASS* parent, cWndManager* manager) {
  // The nothrow form leaves the slot null instead of throwing when memory runs out.
  slot = new (std::nothrow) Page(parent, manager);
  return slot != nullptr;
}
}  // namespace

void cDatabaseWindow::Create() {
  WND_BASE_CLASS* parent = m_lpOwner;
  cWndManager* manager = m_lpWndManager;
  // The && chain stops at the first page that fails. Pages made before it stay in their members
  // and are deleted by the destructor; later members stay null.
  const bool made = MakePage(m_lpAnimeSetPage, parent, manager) && MakePage(m_lpAnimePage, parent, manager) &&
                    MakePage(m_lpCharaExcBmpPage, parent, manager) && MakePage(m_lpSwordTypePage, parent, manager) &&
                    MakePage(m_lpEffectPage, parent, manager) && MakePage(m_lpCharaEffectPage, parent, manager) &&
                    MakePage(m_lpScrEffectPage, parent, manager) && MakePage(m_lpPicturePage, parent, manager) &&
                    MakePage(m_lpSoundPage, parent, manager) && MakePage(m_lpBgmPage, parent, manager) &&
                    MakePage(m_lpWorldChipPage, parent, manager);
  if (!made) {
    // The return comes before m_vecPages is filled or any sheet is built.
    ReportOutOfMemory();
    return;
  }
  // Pages are pushed in tab order 0 .. 10, so a page's position in m_vecPages equals its tab
  // constant.
  for (int tab = 0; tab < kDatabaseTabCount; ++tab) {
    cDatabasePageBase* page = Page(tab);
    page->m_lpDatabaseWindow = this;
    m_vecPages.push_back(page);
  }
  BuildPropertySheet();
  // If the sheet window was not made, it gets no title and is not moved.
  if (!m_hSheetWnd) return;
  SetWindowTextA(m_hSheetWnd, "データベース");
  KeepOnScreen();
}

void cDatabaseWindow::KeepOnScreen() {
  // The sheet is wider than the main window it is placed over: it is moved
  // into the work area, so that no part of it (its list, its buttons) lies
  // off the screen.
  RECT work{}, sheet{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(m_hSheetWnd, &sheet);
  const int width = sheet.right - sheet.left, height = sheet.bottom - sheet.top;
  // The left edge is clamped into the work area. Example: work area 0..1920, sheet at 1500 and 700
  // wide gives min(1500, 1220) = 1220, then max(0, 1220) = 1220. A sheet wider than the work area
  // gets work.left, so its left edge stays visible.
  const int x = std::max<int>(work.left, std::min<int>(sheet.left, work.right - width));
  const int y = std::max<int>(work.top, std::min<int>(sheet.top, work.bottom - height));
  // The window is moved only when the position changed; its size, z-order and activation are kept.
  if (x != sheet.left || y != sheet.top)
    SetWindowPos(m_hSheetWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

cDatabasePageBase* cDatabaseWindow::Page(int tab) const {
  switch (tab) {
    case kTabAnimeSet: return m_lpAnimeSetPage;
    case kTabAnime: return m_lpAnimePage;
    case kTabCharaExcBmp: return m_lpCharaExcBmpPage;
    case kTabSwordType: return m_lpSwordTypePage;
    case kTabEffect: return m_lpEffectPage;
    case kTabCharaEffect: return m_lpCharaEffectPage;
    case kTabScrEffect: return m_lpScrEffectPage;
    case kTabPicture: return m_lpPicturePage;
    case kTabSound: return m_lpSoundPage;
    case kTabBgm: return m_lpBgmPage;
    case kTabWorldChip: return m_lpWorldChipPage;
    default: return nullptr;
  }
}

bool cDatabaseWindow::SaveAll() {
  // Pages commit in tab order; a page whose window was never made keeps its working copy out. The
  // files are written afterwards in either case.
  for (int tab = 0; tab < kDatabaseTabCount; ++tab)
    if (cDatabasePageBase* page = Page(tab)) page->CommitList();
  return SaveDatabaseFiles();
}

void cDatabaseWindow::RedrawCurPage(int advance) {
  if (!m_hSheetWnd) return;
  const int tab = GetCurPage();
  cDatabasePageBase* page = Page(tab);
  if (!page) return;
  // Only the two animation tabs count the idle step; every other tab simply redraws.
  if (tab == kTabAnimeSet || tab == kTabAnime) page->DrawSample(advance);
  else page->Redraw();
}

void OpenDatabaseWindow(WND_BASE_CLASS* mainWindow, cWndManager* manager, cPropSheet** slot) {
  manager->ShowAll(0);
  manager->EnableAll(0);
  // The window left in the slot from an earlier opening is deleted before the new one is made.
  SafeDelete(*slot);
  auto* window = new (std::nothrow) cDatabaseWindow(1, mainWindow, manager, slot);
  *slot = window;
  if (!window) {
    ReportOutOfMemory();
    return;
  }
  window->Create();
}
