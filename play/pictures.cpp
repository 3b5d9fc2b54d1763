// Pictures of the picture command: each one a database picture loaded into
// a surface of its own, placed on the screen, the stage or a character,
// drawn behind or in front of the characters, for a time or until removed.
#include <cmath>

#include "data/database.h"
#include "data/log.h"
#include "data/system.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "play/play_scene.h"
#include "runtime/arith.h"
#include "runtime/chara.h"

// The surfaces of the pictures, one entry per picture.
DDSurfaceList g_lstPlayPictureSD;
DDSurfaceDescList g_lstPlayPictureDesc;

namespace {

// size × zoom %, rounded half away from zero.
int Zoomed(int size, int zoom) {
  const double v = static_cast<double>(size) * zoom * 0.01;
  return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

}  // namespace

cPicture::~cPicture() { ReleaseSurface(); }

void cPicture::ReleaseSurface() {
  if (!m_lpSD) return;
  DDRemoveSurface(g_lstPlayPictureSD, g_lstPlayPictureDesc, m_lpSD);
  m_lpSD = nullptr;
}

void cPicture::Set(int picture, int position, int unit, int x, int y, int offX, int offY, int picWidth,
                   int picHeight, int followScreen, int layer, int zoom, int displayKind, int frames, int hold,
                   int charaId, int hasId, int id) {
  m_nPicture = picture & 0xFFFF;
  m_nPosition = position;
  m_nUnit = unit;
  m_nX = x;
  m_nY = y;
  m_nOffsetX = offX;
  m_nOffsetY = offY;
  m_nPicWidth = picWidth;
  m_nPicHeight = picHeight;
  m_nWidth = Zoomed(picWidth, zoom);
  m_nHeight = Zoomed(picHeight, zoom);
  m_bScaled = zoom != 100 ? 1 : 0;
  m_bFollowScreen = followScreen;
  m_nLayer = layer;
  m_nDisplayKind = displayKind;
  m_nFrames = frames;
  m_bHold = hold;
  m_nCharaId = charaId;
  m_bHasId = hasId;
  m_nId = id;
  m_bAnchored = 0;
}

void cPicture::GetPosition(int* x, int* y) {
  if (const cChara* c = FindCharaById(m_nCharaId)) {
    m_dCentreX = c->m_rcHit.m_dLeft - c->m_nOffsetX + c->m_nGraphicW / 2.0;
    m_dCentreY = c->m_rcHit.m_dTop - c->m_nOffsetY + c->m_nGraphicH / 2.0;
  }
  *x = rt::TruncToInt(m_dCentreX - m_nWidth / 2) + m_nOffsetX;
  *y = rt::TruncToInt(m_dCentreY - m_nHeight / 2) + m_nOffsetY;
}

int cPicture::Draw(DDSURFACEDATA* target, int held) {
  if (m_nDisplayKind == 2 && !(m_bHold == 0 && held == 1)) {
    if (--m_nFrames < 0) return 1;
  }
  const cPlayScene* s = g_lpPlayScene;
  const double sx = s ? s->m_AxisX.m_dPos : 0, sy = s ? s->m_AxisY.m_dPos : 0;
  int x = 0, y = 0;
  if (m_nPosition == 1 || m_nPosition == 2) {
    // A picture on a character stays where the character was when it was
    // shown; the project's compatibility switch makes it follow the
    // character every frame instead.
    int px = m_nX, py = m_nY;
    if (g_System.m_bCompat832) GetPosition(&px, &py);
    x = px - rt::TruncToInt(sx);
    y = py - rt::TruncToInt(sy);
  } else {
    // The screen and stage placements are those of the message windows.
    const int kind = m_nPosition == 0 ? 0 : m_nPosition + 4;
    PlaceOnScreen(kind, m_nUnit == 0 ? 1 : 0, m_nX, m_nY, m_nOffsetX, m_nOffsetY, m_nWidth, m_nHeight, &x, &y);
  }
  const bool screenPlaced = m_nPosition == 0 || m_nPosition == 3 || m_nPosition == 4;
  AnchorPosition(screenPlaced, m_bFollowScreen, sx, sy, m_bAnchored, m_nAnchorX, m_nAnchorY, x, y);
  m_nDrawX = x;
  m_nDrawY = y;
  if (!m_lpSD) return 0;
  if (m_bScaled) DDBltEx(target, x, y, m_nWidth, m_nHeight, m_lpSD, 0, 0, m_nPicWidth, m_nPicHeight, 1);
  else DDBlt(target, x, y, m_nWidth, m_nHeight, m_lpSD, 0, 0, 1);
  return 0;
}

// ---- the play scene's picture list ----------------------------------------------

int cPlayScene::ShowPicture(const cPictureRequest& r) {
  if (m_bCloseRequested) return 1;
  // The bitmap first: a picture that cannot be read shows nothing.
  g_lstPlayPictureSD.push_back(DDSURFACEDATA{});
  g_lstPlayPictureDesc.push_back(SURFACEDESC{});
  DDSURFACEDATA* sd = &g_lstPlayPictureSD.back();
  if (DDCreateSurfaceFromFile(sd, r.m_strFile.c_str(), 1, g_nBpp, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0) != 0) {
    DDRemoveSurface(g_lstPlayPictureSD, g_lstPlayPictureDesc, sd);
    return 0;
  }
  if (r.m_bIdOn) ErasePictures(1, r.m_nId);
  cPicture& p = m_lstPicture.emplace_back();
  p.m_lpSD = sd;
  p.Set(r.m_nPicture, r.m_nPosition, r.m_nUnit, r.m_nX, r.m_nY, r.m_nOffsetX, r.m_nOffsetY, sd->nWidth,
        sd->nHeight, r.m_bFollowScreen, r.m_bFront ? 1 : 0, r.m_nZoom, r.m_nDisplayKind, r.m_nFrames, r.m_bFreeze,
        r.m_nCharaId, r.m_bIdOn, r.m_nId);
  if (r.m_nPosition == 1 || r.m_nPosition == 2) {
    // The picture stays where the character was when it was shown; the
    // character's centre is remembered for a picture that follows it.
    int x = 0, y = 0;
    p.GetPosition(&x, &y);
    p.m_nX = x;
    p.m_nY = y;
  }
  // A freezing picture holds the game for its time (or until the key).
  if (r.m_bFreeze && r.m_nDisplayKind != 1) {
    cPauseWait wait;
    wait.m_nKind = 3;
    wait.m_bWaitKey = r.m_nDisplayKind == 0 ? 1 : 0;
    wait.m_nFrames = r.m_nDisplayKind == 0 ? 0 : r.m_nFrames;
    wait.m_bActive = 1;
    m_Wait = wait;
    RunHeldThread(PauseThreadProc);
    m_Wait.m_bActive = 0;
  }
  return 1;
}

void cPlayScene::ErasePictures(int idOn, int id) {
  for (auto it = m_lstPicture.begin(); it != m_lstPicture.end();) {
    if (!idOn || (it->m_bHasId && it->m_nId == id)) it = m_lstPicture.erase(it);
    else ++it;
  }
}

void cPlayScene::DrawPictures(int layer, int held) {
  for (auto it = m_lstPicture.begin(); it != m_lstPicture.end();) {
    if (it->m_nLayer == layer && it->Draw(&BackBuffer, held)) it = m_lstPicture.erase(it);
    else ++it;
  }
}
