// The resolution of an effect's surfaces and the textured quad of the
// effects that the Direct3D device can draw itself.
#include "media/pixel_rules.h"

// Resolves aliases of both surfaces before redirecting the back buffer, in the same order as
// DDPixelLock. DirectDraw leaves both pointers as given.
void DDResolveEffectSurfaces(DDSURFACEDATA** dst, DDSURFACEDATA** src) {
  if (!lpDTCon) return;
  DDResolveAlias(dst);
  DDResolveAlias(src);
  DDRedirectBackBuffer(dst);
  DDRedirectBackBuffer(src);
}

// When this is false, callers such as DDBltRotate fall back to locking pixels and computing them
// one by one.
bool DDEffectUsesQuad(const DDSURFACEDATA* dst, const DDSURFACEDATA* src) {
  return lpDTCon && dst && src && dst->lpDT && src->lpDT && dst->lpDT->bRenderTarget &&
         src->lpDT->MemType != DTMEMORYTYPE_SYSTEM;
}

// Returns false when a step before drawing fails, or when no lpTargetSD can be restored
// afterwards. The texture factor and second alpha argument are set only when given; otherwise the
// device keeps its previous values.
bool DDDrawEffectQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src, const QuadVertex* q, const DDQuadStates& states) {
  if (!lpDTCon || !lpDevice || !dst || !src || !src->lpDT) return false;
  // Without a texture the quad would show the diffuse colour alone.
  if (!src->lpDT->lpTexture) return false;
  if (!WriteQuad(src->lpDT->lpVB, q)) return false;
  if (!DDBeginScene() || !DDSetRenderTarget(0, dst)) return false;
  if (states.textureFactor) lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, *states.textureFactor);
  lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, states.colorOp);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, states.colorArg1);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, states.colorArg2);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, states.alphaOp);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, states.alphaArg1);
  if (states.alphaArg2) lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, *states.alphaArg2);
  lpDevice->SetTexture(0, src->lpDT->lpTexture);
  lpDevice->SetStreamSource(0, src->lpDT->lpVB, 0, sizeof(QuadVertex));
  lpDevice->SetFVF(kQuadFvf);
  // The four vertices, ordered (0,0), (0,h), (w,0), (w,h) as DDBltRotate builds them, form two
  // strip triangles covering the rectangle.
  lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  return lpDTCon->lpTargetSD && DDSetRenderTarget(0, lpDTCon->lpTargetSD);
}
