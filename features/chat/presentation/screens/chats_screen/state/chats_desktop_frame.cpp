#include "chats_desktop_frame.h"

#include <QtGlobal>

#include <algorithm>

double ChatsDesktopFrame::listWidth(double windowWidth) const {
  if (m_collapsed)
    return kCollapsedListWidth;
  return std::max(kMinListWidth, std::min(m_width, maxListWidth(windowWidth)));
}

void ChatsDesktopFrame::handleDesktopListResize(double dx, double maxListWidth) {
  if (m_collapsed) {
    if (dx > 0)
      set(kMinListWidth, false, false, 0); // expanded by hand: it stays open
    Q_UNUSED(maxListWidth);
    return;
  }
  const double w = m_width + dx;
  if (w >= kMinListWidth) {
    set(std::max(kMinListWidth, std::min(w, maxListWidth)), false, false, 0);
    return;
  }
  // The edge stops at the minimum; what is pushed beyond it adds up until the list collapses.
  const double overshoot = m_width > kMinListWidth ? kMinListWidth - w : std::max(-dx, 0.0);
  const double accumulated = std::clamp(m_accumulator + overshoot, 0.0, kCollapseThreshold);
  if (accumulated >= kCollapseThreshold)
    set(kMinListWidth, true, false, 0);
  else
    set(kMinListWidth, false, false, accumulated);
}

void ChatsDesktopFrame::expandDesktopList(double maxListWidth, bool focusSearch) {
  Q_UNUSED(maxListWidth); // on the desktop layout the maximum never falls below the minimum
  set(kMinListWidth, false, m_searchExpanded, 0);
  if (focusSearch)
    emit focusSearchRequested();
}

void ChatsDesktopFrame::expandForSearch(double maxListWidth) {
  Q_UNUSED(maxListWidth);
  set(kMinListWidth, false, true, 0);
  emit focusSearchRequested();
}

bool ChatsDesktopFrame::collapseAfterSearch() {
  if (!m_searchExpanded)
    return false;
  set(m_width, true, false, m_accumulator);
  return true;
}

void ChatsDesktopFrame::set(double width, bool collapsed, bool searchExpanded, double accumulator) {
  if (m_width == width && m_collapsed == collapsed && m_searchExpanded == searchExpanded &&
      m_accumulator == accumulator)
    return;
  m_width = width;
  m_collapsed = collapsed;
  m_searchExpanded = searchExpanded;
  m_accumulator = accumulator;
  emit changed();
}
