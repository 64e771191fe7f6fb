#pragma once
// The drop shadow of a view: its pass at the start of a draw, the shadow under the
// model while the scene is drawn, and the clip planes it keeps in the current frame
// set's clip-plane manager.
class KxDrawContext;
class KxView;
class KxViewSettings;

// The shadow pass of one draw; false when no shadow is drawn.
bool KxRenderViewShadow(KxView& view, KxDrawContext* dc);
// The shadow texture on its quad, drawn before the frame.
void KxDrawViewShadow(KxView& view, KxDrawContext* dc);
// After the frame: the displayed model's cut follows the latest shadow plane.
void KxUpdateViewShadowModelClip(KxView& view, KxDrawContext* dc);
// Takes both shadow planes out of the view's clip-plane manager.
void KxRemoveViewShadowClipPlanes(KxViewSettings* settings);
