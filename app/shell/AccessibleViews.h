#pragma once

// The page view window and its pages for screen readers: a Document with one
// child per shown page ("Page 3"), their locations, hit tests and states,
// answered by the toolkit-free accessibility proxies of the core.

class CAccDocumentProxyObject;
class CPE_Preview;

// Installs the accessibility factory for page view windows (once).
void InstallViewAccessibility();
// The window's document proxy, made on first request; the window holds one
// reference until ReleaseAccDocumentProxy.
CAccDocumentProxyObject* AccDocumentProxyFor(CPE_Preview* pPreview);
// The window goes: its proxy is disconnected and released.
void ReleaseAccDocumentProxy(CPE_Preview* pPreview);
// After the window was resized: screen readers holding its proxy hear that
// its location changed (nothing when no proxy was made).
void NotifyAccDocumentMoved(CPE_Preview* pPreview);
