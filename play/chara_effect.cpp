/*
 * Builds one prepared element per character and screen effect definition of the database for each
 * direction, and runs copies of those elements frame by frame. Prepare reads a definition's
 * parameters into a start value and a per-frame step. For the reversed direction it reads from a
 * swapped copy of the definition kept in the deques below. Start copies a prepared element into
 * the running effect, and Advance moves it one frame. At the end of its run Advance either reports
 * 1 or calls Restart, which copies the element of the same or, for a round trip, the opposite
 * direction. Until the Prepare*Effects functions have filled the tables, Start finds no element
 * and leaves the effect empty.
 */
#include "play/chara_effect.h"

#include <cmath>
#include <deque>

#include "data/database.h"

cVector<cCharaEffect> g_vecCharaEffectDef, g_vecCharaEffectDefRev;
cVector<cScrEffect> g_vecScrEffectDef, g_vecScrEffectDefRev;

namespace {

// The reversed copies of the definitions; a deque, so that the prepared
// elements' pointers stay valid while copies are added.
std::deque<cEdCharaEffect> g_CharaEffectRev;
std::deque<cEdScrEffect> g_ScrEffectRev;

// Step per frame of a value going from a to b in p0 tenths of a second.
double StepOver(int a, int b, int tenths) {
  // Six frames per tenth of a second. For example, a=0, b=100 and 10 tenths give 60 frames and a
  // step of about 1.667 per frame. A run time of 0 gives step 0.
  const double frames = static_cast<double>(tenths) * 6;
  return frames != 0 ? std::fabs(static_cast<double>(b) - a) / frames : 0.0;
}

// With `reversed` set, each call appends a fresh swapped copy and returns its address. Growing a
// deque at its end keeps the addresses of earlier copies, so elements prepared before stay
// pointing at their own copy.
template <class Def>
const Def* Source(const cVector<Def>& list, std::deque<Def>& copies, int effect, int reversed,
                  void (*swap)(Def&)) {
  const Def& def = list.At(effect);
  if (!reversed) return &def;
  copies.push_back(def);
  swap(copies.back());
  return &copies.back();
}

void SwapChara(cEdCharaEffect& d) {
  // Kinds 6 and 14 keep their parameters, so their reversed element runs exactly like the normal
  // one.
  if (d.m_nKind == 6 || d.m_nKind == 14) return;
  std::swap(d.m_nParam[1], d.m_nParam[2]);
}

void SwapScr(cEdScrEffect& d) {
  // Kind 1 exchanges the pairs 1,2 and 3,4. Kinds 4 and up except 8 exchange parameters 1 and 2,
  // and kinds 0, 2, 3 and 8 are left unchanged.
  if (d.m_nKind == 1) {
    std::swap(d.m_nParam[1], d.m_nParam[3]);
    std::swap(d.m_nParam[2], d.m_nParam[4]);
  } else if (d.m_nKind >= 4 && d.m_nKind != 8) {
    std::swap(d.m_nParam[1], d.m_nParam[2]);
  }
}

template <class Effect, class Prepared>
void FitAndPrepare(cVector<Effect>& normal, cVector<Effect>& reversed, int count, Prepared& copies) {
  // The copies are dropped before every element is rebuilt; the elements that pointed at them are
  // replaced by the assignments below. A count of 0 leaves both tables empty.
  copies.clear();
  normal.assign(static_cast<size_t>(count), Effect());
  reversed.assign(static_cast<size_t>(count), Effect());
  for (int i = 0; i < count; ++i) {
    normal[static_cast<size_t>(i)].Prepare(i, 0);
    reversed[static_cast<size_t>(i)].Prepare(i, 1);
  }
}

}  // namespace

// ---- character effects ----------------------------------------------------------------

void cCharaEffect::Prepare(int effect, int reversed) {
  *this = cCharaEffect();
  m_nEffect = static_cast<std::int16_t>(effect);
  m_lpDef = Source(g_Database.m_vecCharaEffect, g_CharaEffectRev, effect, reversed, &SwapChara);
  m_bSide = reversed ? 1 : 0;
  const std::int32_t* p = m_lpDef->m_nParam;
  m_nTimeLimit = p[0];
  // Here the value counts tenths from 0 up to parameter 0 at 1/6 per frame. For example, p[0]=5
  // ends after about 30 frames.
  if (m_lpDef->m_nKind == 6 || m_lpDef->m_nKind == 14) {
    // Blink and translucency count tenths of a second.
    m_nStart = 0;
    m_nEnd = p[0];
    m_dValue = 0;
    m_dStep = 1.0 / 6;
  } else {
    m_nStart = p[1];
    m_nEnd = p[2];
    m_dValue = p[1];
    m_dStep = StepOver(p[1], p[2], p[0]);
  }
  // Equal start and end would give no progress, so the effect runs on time alone. m_dTime gains
  // 1/6 per frame until it passes m_nTimeLimit; for example, a limit of 20 runs about 120 frames.
  if (m_nStart == m_nEnd) {
    m_dStep = 1.0 / 6;
    m_dTime = 0;
  }
}

void cCharaEffect::CopyFrom(const cCharaEffect& element) { *this = element; }

void cCharaEffect::Start(int effect, int runMode, int loop) {
  // An empty element has no definition, so Advance never ends it.
  if (effect <= 0) {
    *this = cCharaEffect();
    return;
  }
  // Run mode 2 starts on the normal table; only mode 1 starts reversed.
  const cVector<cCharaEffect>& table = runMode == 1 ? g_vecCharaEffectDefRev : g_vecCharaEffectDef;
  // A number beyond the prepared tables (commands check their numbers
  // against the database) keeps no definition: it draws plainly.
  if (effect < table.GetSize()) CopyFrom(table[static_cast<size_t>(effect)]);
  else *this = cCharaEffect();
  // These are set after the copy because the copied element carries its own prepared number, mode
  // and side.
  m_nEffect = static_cast<std::int16_t>(effect);
  m_nRunMode = runMode;
  m_bLoop = loop;
  m_bSide = runMode == 1 ? 1 : 0;
}

void cCharaEffect::Restart() {
  const int effect = m_nEffect, runMode = m_nRunMode, loop = m_bLoop;
  // A round trip turns to the other side on each restart, and the other modes keep their side.
  const int side = runMode == 2 ? !m_bSide : m_bSide;
  const cVector<cCharaEffect>& table = side ? g_vecCharaEffectDefRev : g_vecCharaEffectDef;
  // An out-of-range number keeps the current fields and only resets number, mode, loop and side.
  if (effect >= 0 && effect < table.GetSize()) CopyFrom(table[static_cast<size_t>(effect)]);
  m_nEffect = static_cast<std::int16_t>(effect);
  m_nRunMode = runMode;
  m_bLoop = loop;
  m_bSide = side;
}

int cCharaEffect::Advance() {
  // With no definition Advance returns 0 on every frame.
  if (!m_lpDef) return 0;
  bool goesOn;
  if (m_nStart == m_nEnd) {
    m_dTime += m_dStep;
    goesOn = !(m_dTime > m_nTimeLimit);
  } else if (m_nEnd < m_nStart) {
    m_dValue -= m_dStep;
    goesOn = m_dValue >= m_nEnd;
  } else {
    m_dValue += m_dStep;
    goesOn = !(m_dValue > m_nEnd);
  }
  if (goesOn) return 0;
  // A round trip that has finished its normal side restarts on the reversed one and ends after
  // that, unless it loops.
  if (m_bLoop || (m_nRunMode == 2 && m_bSide == 0)) {
    Restart();
    return 0;
  }
  return 1;
}

void PrepareCharaEffects(cVector<cCharaEffect>& normal, cVector<cCharaEffect>& reversed) {
  FitAndPrepare(normal, reversed, g_Database.m_vecCharaEffect.GetSize(), g_CharaEffectRev);
}

// ---- screen effects -------------------------------------------------------------------

void cScrEffect::Prepare(int effect, int reversed) {
  *this = cScrEffect();
  m_nEffect = static_cast<std::int16_t>(effect);
  m_lpDef = Source(g_Database.m_vecScrEffect, g_ScrEffectRev, effect, reversed, &SwapScr);
  m_bSide = reversed ? 1 : 0;
  const std::int32_t* p = m_lpDef->m_nParam;
  m_nTimeLimit = p[0];
  // For kinds 1, 2, 3 and 8 only the value and step are set here; whether they end depends on the
  // `from` and `to` the caller passes to Advance.
  switch (m_lpDef->m_nKind) {
    case 1:
      m_dValue = 0;
      m_dStep = 1.0 / 6;
      m_nWorkA = p[1];
      m_nWorkB = p[2];
      break;
    case 2:
    case 3:
    case 8:
      m_dValue = 0;
      m_dOffset = 0;
      m_dStep = 1.0 / 6;
      m_nWorkA = m_nWorkB = 0;
      break;
    default:
      m_dValue = p[1];
      m_dStep = StepOver(p[1], p[2], p[0]);
      m_nWorkA = 0;
      // Equal start and end switch Advance to counting time, at 1/6 per frame up to parameter 0
      // tenths.
      if (p[1] == p[2]) {
        m_bTimeOnly = 1;
        m_dStep = 1.0 / 6;
        m_dTimeCount = 0;
      }
      break;
  }
}

void cScrEffect::Start(int effect, int runMode, int loop) {
  const cVector<cScrEffect>& table = runMode == 1 ? g_vecScrEffectDefRev : g_vecScrEffectDef;
  // Unlike the character effect, a number out of range also resets the effect number to 0.
  if (effect <= 0 || effect >= table.GetSize()) {
    *this = cScrEffect();
    return;
  }
  *this = table[static_cast<size_t>(effect)];
  m_nEffect = static_cast<std::int16_t>(effect);
  m_nRunMode = runMode;
  m_bLoop = loop;
  m_bSide = runMode == 1 ? 1 : 0;
}

void cScrEffect::Restart() {
  const int effect = m_nEffect, runMode = m_nRunMode, loop = m_bLoop;
  const int side = runMode == 2 ? !m_bSide : m_bSide;
  const cVector<cScrEffect>& table = side ? g_vecScrEffectDefRev : g_vecScrEffectDef;
  if (effect >= 0 && effect < table.GetSize()) *this = table[static_cast<size_t>(effect)];
  m_nEffect = static_cast<std::int16_t>(effect);
  m_nRunMode = runMode;
  m_bLoop = loop;
  m_bSide = side;
}

int cScrEffect::Advance(int from, int to) {
  bool goesOn;
  if (m_bTimeOnly) {
    m_dTimeCount += m_dStep;
    goesOn = !(m_dTimeCount > m_nTimeLimit);
  } else if (to < from) {
    m_dValue -= m_dStep;
    // The comparison uses the integer part, truncated toward zero. With to=0, a value of -0.5
    // still goes on and -1.0 ends.
    goesOn = std::trunc(m_dValue) >= to;
  } else {
    m_dValue += m_dStep;
    // Going up to 10, a value of 10.9 still goes on and 11.0 ends the run.
    goesOn = to >= std::trunc(m_dValue);
  }
  if (goesOn) return 0;
  // Same ending rule as the character effect: a loop or an unfinished round trip restarts instead
  // of reporting 1.
  if (m_bLoop || (m_nRunMode == 2 && m_bSide == 0)) {
    Restart();
    return 0;
  }
  return 1;
}

void PrepareScrEffects(cVector<cScrEffect>& normal, cVector<cScrEffect>& reversed) {
  FitAndPrepare(normal, reversed, g_Database.m_vecScrEffect.GetSize(), g_ScrEffectRev);
}
