#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The desktop frame's list panel: its width, the collapse into an avatar column when the edge
// is pushed 16 px past the minimum, and the expansion for a search from the collapsed column
// (which collapses back when the search ends without use).
class ChatsDesktopFrame : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the dialog list state")
  Q_PROPERTY(double desktopListWidth READ desktopListWidth NOTIFY changed)
  Q_PROPERTY(bool desktopListCollapsed READ desktopListCollapsed NOTIFY changed)
  Q_PROPERTY(bool searchExpandedFromCollapsed READ searchExpandedFromCollapsed NOTIFY changed)
  Q_PROPERTY(double collapseDragAccumulator READ collapseDragAccumulator NOTIFY changed)
  Q_PROPERTY(double railWidth READ railWidth CONSTANT)
  Q_PROPERTY(double handleWidth READ handleWidth CONSTANT)

public:
  static constexpr double kRailWidth = 70;
  static constexpr double kMinListWidth = 320;
  static constexpr double kCollapsedListWidth = 84;
  static constexpr double kInitialListWidth = 380;
  static constexpr double kCollapseThreshold = 16;
  static constexpr double kHandleWidth = 12;

  explicit ChatsDesktopFrame(QObject *parent = nullptr) : QObject(parent) {}

  double desktopListWidth() const { return m_width; }
  bool desktopListCollapsed() const { return m_collapsed; }
  bool searchExpandedFromCollapsed() const { return m_searchExpanded; }
  double collapseDragAccumulator() const { return m_accumulator; }
  static double railWidth() { return kRailWidth; }
  static double handleWidth() { return kHandleWidth; }

  // Half the window.
  Q_INVOKABLE static double maxListWidth(double windowWidth) { return 0.5 * windowWidth; }
  // The panel's width in a window of this width.
  Q_INVOKABLE double listWidth(double windowWidth) const;
  // Where the resize handle's left edge sits: straddling the divider.
  Q_INVOKABLE double handleX(double windowWidth) const { return listWidth(windowWidth) + kRailWidth - 5.5; }

  void handleDesktopListResize(double dx, double maxListWidth);
  // Back to the minimum width, expanded; asks for the search focus after the next frame.
  void expandDesktopList(double maxListWidth, bool focusSearch = false);
  // The collapsed column's search button.
  void expandForSearch(double maxListWidth);
  // Collapses again when the list was expanded only for a search; true when it did.
  bool collapseAfterSearch();

signals:
  void changed();
  void focusSearchRequested();

private:
  void set(double width, bool collapsed, bool searchExpanded, double accumulator);

  double m_width = kInitialListWidth;
  bool m_collapsed = false;
  bool m_searchExpanded = false;
  double m_accumulator = 0;
};
